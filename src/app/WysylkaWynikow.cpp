#include "app/WysylkaWynikow.h"

#include "app/SingleInstance.h"
#include "platform/BackgroundWork.h"

namespace subvane {

TWysylkaWynikow::~TWysylkaWynikow() {
    wToku_.request_stop(); // its end then never calls back
}

void TWysylkaWynikow::Wyslij(std::string text, TWindowHandle to, TWindowHandle from) {
    kolejka_.push_back({std::move(text), to, from});
    if (!wToku_.stop_possible())
        Nastepna();
}

void TWysylkaWynikow::Nastepna() {
    if (kolejka_.empty())
        return;
    TWiadomosc wiadomosc = std::move(kolejka_.front());
    kolejka_.pop_front();
    wToku_ = RunInBackground(
        [wiadomosc = std::move(wiadomosc)](std::stop_token stop) {
            WMSendDataString(wiadomosc.text, wiadomosc.to, wiadomosc.from, std::move(stop));
        },
        [this] {
            wToku_ = std::stop_source(std::nostopstate);
            Nastepna();
        });
}

} // namespace subvane
