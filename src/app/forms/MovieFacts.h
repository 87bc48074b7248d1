#pragma once

#include "platform/Desktop.h"

#include <QObject>

#include <string>
#include <vector>

namespace subvane::forms {

class TFilmInfofrm;

// "Pokaż opis filmu" and "Pokaż parametry filmu", from the tray menu and the command line. What they
// read from the videos (their hashes, their media facts) is read off the main thread: on a network
// share or a sleeping disk that takes seconds. A video that cannot be read is said in a message box;
// work still running when this object goes is dropped.
class TMovieFacts : public QObject {
    Q_OBJECT
public:
    TMovieFacts(TDesktop& desktop, TFilmInfofrm& filmInfo);

    // The movie's description page for each video.
    void PokazOpis(const std::vector<std::string>& files);
    // The videos' technical parameters, appended to the information window in order (the window
    // waits meanwhile).
    void PokazParametryTech(const std::vector<std::string>& files);

private:
    TDesktop& desktop_;
    TFilmInfofrm& filmInfo_;
};

} // namespace subvane::forms
