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

// The advertising strip: a borderless window glued above or below the result balloon, shaped by the
// same skin, showing the picture banner of the first download that brought one. Flash banners are
// never shown (downloads ask for picture advertisements only).
class TReklama2Form : public QWidget {
    Q_OBJECT
public:
    TReklama2Form(const TSkin& skin, TDesktop& desktop);

    // The banner is taken once and kept for the rest of the run.
    bool MaBaner() const { return Baner != nullptr; }
    void UstawBaner(std::shared_ptr<TsvBanner> baner);
    void OdswiezBaner();
    // Background and outline from the skin (on showing and after a skin change).
    void FormShow();
    void UmiescBaner(int left, int top);

    TSkinImage* BannerImage;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BannerImageClick();

    const TSkin& skin_;
    TDesktop& desktop_;
    TSkinImage* Image2;
    std::shared_ptr<TsvBanner> Baner;
};

} // namespace subvane::forms
