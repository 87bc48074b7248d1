#pragma once

#include "service/svBanner.h"

#include <QWidget>

#include <memory>

namespace subvane {
class TDesktop;
}

namespace subvane::forms {

class TSkin;
class TSkinImage;

// The advertising strip: the part of the result balloon's window above or below the balloon, shaped by
// the same skin, showing the picture banner of the first download that brought one. Flash banners are
// never shown (downloads ask for picture advertisements only).
class TReklama2Form : public QWidget {
    Q_OBJECT
public:
    // The strip's size before the balloon places it, and the banner's.
    static constexpr QSize kRozmiar{480, 80};
    static constexpr QSize kRozmiarBanera{468, 60};

    TReklama2Form(const TSkin& skin, TDesktop& desktop, QWidget* balloon);

    // The first banner that has a picture is taken and kept for the rest of the run; true when this
    // one was taken.
    bool UstawBaner(std::shared_ptr<TsvBanner> baner);
    void OdswiezBaner();
    // Background from the skin (on showing and after a skin change); the balloon cuts its outline.
    void FormShow();
    void UmiescBaner(int left, int top);

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TBaloonTestView;

    void BannerImageClick();

    const TSkin& skin_;
    TDesktop& desktop_;
    TSkinImage* Image2;
    TSkinImage* BannerImage;
    std::shared_ptr<TsvBanner> Baner;
};

} // namespace subvane::forms
