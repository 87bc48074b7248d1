#include "ui/forms/Reklama2Form.h"

#include "platform/Desktop.h"
#include "platform/Launcher.h"
#include "ui/SkinKeys.h"
#include "ui/forms/Skin.h"
#include "ui/forms/SkinImage.h"

namespace subvane::forms {

TReklama2Form::TReklama2Form(const TSkin& skin, TDesktop& desktop)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), skin_(skin),
      desktop_(desktop) {
    setWindowTitle(QStringLiteral("Subvane"));
    resize(480, 80);
    Image2 = new TSkinImage(this, TSkinImage::TFit::Crop);
    Image2->setGeometry(0, 0, 480, 80);
    BannerImage = new TSkinImage(this, TSkinImage::TFit::Crop);
    BannerImage->setGeometry(5, 5, 468, 60);
    BannerImage->setCursor(Qt::PointingHandCursor);
    BannerImage->hide();
    connect(BannerImage, &TSkinImage::Clicked, this, &TReklama2Form::BannerImageClick);
}

void TReklama2Form::UstawBaner(std::shared_ptr<TsvBanner> baner) {
    if (!Baner)
        Baner = std::move(baner);
}

void TReklama2Form::OdswiezBaner() {
    if (!Baner || Baner->TypBannera != tbImage || Baner->image.Empty())
        return;
    QPixmap picture;
    picture.loadFromData(reinterpret_cast<const uchar*>(Baner->image.Data().data()),
                         static_cast<uint>(Baner->image.Data().size()), "JPG");
    if (picture.isNull())
        return;
    BannerImage->SetPicture(picture);
    BannerImage->show();
}

void TReklama2Form::UmiescBaner(int left, int top) {
    BannerImage->move(left, top);
}

void TReklama2Form::FormShow() {
    Image2->resize(size());
    Image2->SetPicture(skin_.Picture(kTopBitmap));
    if (skin_[skorka::przezroczystosc]) {
        if (skin_.region_reklama())
            setMask(*skin_.region_reklama());
        else
            clearMask();
    }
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
