#pragma once

#include "platform/Desktop.h"

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;

namespace subvane::forms {

class TLinkLabel;

// A light HTML view for the service's message pages: it shows what it is given and fetches nothing
// itself (no pictures, no style sheets), so a page cannot make the program read local files or reach
// other hosts.
class TMsgViewer : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

// The window that shows a message page the service attaches to its answers ("additional_message").
// Pages are fetched in the background through the program's HTTP client (http and https only). A link
// to a page of the same host opens here; a link with a target of its own ("_blank") or to another
// host is the page asking for a new window: it opens in the desktop's browser and this window closes.
class TAdditionalMsgFrm : public QWidget {
    Q_OBJECT
public:
    explicit TAdditionalMsgFrm(TDesktop& desktop, QWidget* parent = nullptr);

    // The download flow's message: shows the window with the page at `url`.
    void Pokaz(const std::string& url);
    // Loads the page at `url` (ignored unless http or https); it becomes the current address at once.
    void Navigate(const std::string& url);
    // The address of the page displayed (or being fetched).
    const std::string& CurrentUrl() const { return current_; }

    void CheckBox1Click(); // "Nie pokazuj ponownie tej wiadomości" for the current address
    void Label1Click();    // the service's web site
    void LinkClicked(const QUrl& href);

    TMsgViewer* MsgViewer;
    QCheckBox* CheckBox1;
    TLinkLabel* Label1;

signals:
    // A page was fetched (or could not be).
    void PageLoaded(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPage(const QByteArray& html);

    TDesktop& desktop_;
    std::string current_;
    std::vector<QUrl> newWindowLinks_; // links of the displayed page with a target of their own
};

} // namespace subvane::forms
