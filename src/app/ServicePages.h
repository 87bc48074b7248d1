#pragma once

#include "service/ServicePage.h"

#include <string>

namespace subvane {

// The pages the program opens in the browser.
std::string StronaOpisu(const std::string& hash, const std::string& fileName);           // description
std::string StronaKomentarzy(const std::string& hash, const std::string& fileNameNoExt); // comments
std::string StronaPowiadomienia(const std::string& fileName, const std::string& hash);   // notification
std::string StronaWyszukiwania(const std::string& fileName, const std::string& hash);    // search
std::string StronaFilmu(const std::string& hash);                                        // the movie
std::string StronaTlumacza(const std::string& nick, const std::string& hash);            // an author
// The pages of the tray's "Info" menu and the options window.
std::string StronaGlowna();
std::string StronaFilmuInstruktazowego();
std::string StronaForum();
std::string StronaWsparcia(); // "Wspomóż Subvane"
std::string StronaKontaktu(); // the contact form
std::string StronaRankingu(); // "TOP 600"
std::string StronaSkorek();   // new skins to download
// The program's download page; `reason` (may be empty) tells the service why it was opened.
std::string StronaPobieraniaProgramu(const std::string& reason);

} // namespace subvane
