#include "ui/forms/Reklama2Form.h"

#include "platform/Desktop.h"
#include "platform/Launcher.h"
#include "platform/forms/Pixmap.h"
#include "ui/SkinKeys.h"
#include "ui/forms/Skin.h"
#include "ui/forms/SkinImage.h"

namespace subvane::forms {

TReklama2Form::TReklama2Form(const TSkin& skin, TDesktop& desktop, QWidget* balloon)
    : QWidget(balloon), skin_(skin), desktop_(desktop) {
    resize(kRozmiar);
    Image2 = new TSkinImage(this, TSkinImage::TFit::Crop);
    Image2->setGeometry(QRect(QPoint(0, 0), kRozmiar));
    BannerImage = new TSkinImage(this, TSkinImage::TFit::Crop);
    BannerImage->setGeometry(QRect(QPoint(skorka::banner_left.def, skorka::banner_top.def), kRozmiarBanera));
    BannerImage->setCursor(Qt::PointingHandCursor);
    BannerImage->hide();
    connect(BannerImage, &TSkinImage::Clicked, this, &TReklama2Form::BannerImageClick);
}

bool TReklama2Form::UstawBaner(std::shared_ptr<TsvBanner> baner) {
    // Flash banners are never shown, and an answer without a picture must not take the run's one slot.
    if (Baner || !baner || baner->TypBannera != tbImage || baner->image.Empty())
        return false;
    Baner = std::move(baner);
    return true;
}

void TReklama2Form::OdswiezBaner() {
    if (!Baner)
        return;
    BannerImage->SetPicture(PixmapOf(Baner->image.Bitmap()));
    BannerImage->show();
}

void TReklama2Form::UmiescBaner(int left, int top) {
    BannerImage->move(left, top);
}

void TReklama2Form::FormShow() {
    Image2->resize(size());
    Image2->SetPicture(skin_.Picture(kTopBitmap));
}

void TReklama2Form::showEvent(QShowEvent*) {
    FormShow();
}

void TReklama2Form::BannerImageClick() {
    // The target comes from the service: only a web address is opened.
    if (Baner && IsWebAddress(Baner->ImageTargetLink))
        desktop_.OpenUrl(Baner->ImageTargetLink);
}

} // namespace subvane::forms
