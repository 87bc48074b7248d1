#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace subvane::forms {

// "Informacje o pliku video": the technical parameters of the videos the user asked about.
class TFilmInfofrm : public QWidget {
    Q_OBJECT
public:
    explicit TFilmInfofrm(QWidget* parent = nullptr);

    // Appends a listing and shows the window when it is hidden.
    void AppendListing(const std::vector<std::string>& lines);
    QString Text() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* Memo1;
};

} // namespace subvane::forms
