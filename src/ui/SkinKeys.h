#pragma once

#include "settings/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace subvane {

// The keys of a skin's "skin_settings.ini", each with its one default. Section "znalazl" holds the
// layout of the balloon and its advertising strip for found and not-found results alike.
namespace skorka {
inline constexpr std::string_view kZnalazl = "znalazl";

// window and transparency
inline constexpr TIntKey okno_glowne_szerokosc{kZnalazl, "okno_glowne_szerokosc", 480};
inline constexpr TIntKey okno_glowne_wysokosc{kZnalazl, "okno_glowne_wysokosc", 240};
inline constexpr TIntKey reklama_szerokosc{kZnalazl, "reklama_szerokosc", 480};
inline constexpr TIntKey reklama_wysokosc{kZnalazl, "reklama_wysokosc", 240};
inline constexpr TBoolKey reklama_na_gorze{kZnalazl, "reklama_na_gorze", true};
inline constexpr TIntKey banner_left{kZnalazl, "banner_left", 5};
inline constexpr TIntKey banner_top{kZnalazl, "banner_top", 5};
inline constexpr TBoolKey przezroczystosc{kZnalazl, "przezroczystosc", true};
inline constexpr TStringKey przezroczystosc_kolor{kZnalazl, "przezroczystosc_kolor", "#FFAEC9"};
inline constexpr TBoolKey przezroczystosc_top{kZnalazl, "przezroczystosc_top", true};
inline constexpr TStringKey przezroczystosc_top_kolor{kZnalazl, "przezroczystosc_top_kolor", "#FFAEC9"};

// file name
inline constexpr TStringKey nazwa_pliku_prefix_znaleziono{kZnalazl, "nazwa_pliku_prefix_znaleziono", ""};
inline constexpr TStringKey nazwa_pliku_prefix_nie_znaleziono{kZnalazl, "nazwa_pliku_prefix_nie_znaleziono",
                                                              ""};
inline constexpr TBoolKey nazwa_pliku_show{kZnalazl, "nazwa_pliku_show", true};
inline constexpr TStringKey nazwa_pliku_fontname{kZnalazl, "nazwa_pliku_fontname", "verdana"};
inline constexpr TStringKey nazwa_pliku_kolor{kZnalazl, "nazwa_pliku_kolor", "#000000"};
inline constexpr TBoolKey nazwa_pliku_bold{kZnalazl, "nazwa_pliku_bold", false};
inline constexpr TBoolKey nazwa_pliku_italic{kZnalazl, "nazwa_pliku_italic", false};
inline constexpr TBoolKey nazwa_pliku_underline{kZnalazl, "nazwa_pliku_underline", false};
inline constexpr TBoolKey nazwa_pliku_autosize{kZnalazl, "nazwa_pliku_autosize", true};
inline constexpr TIntKey nazwa_pliku_left{kZnalazl, "nazwa_pliku_left", 182};
inline constexpr TIntKey nazwa_pliku_top{kZnalazl, "nazwa_pliku_top", 8};
inline constexpr TIntKey nazwa_pliku_fontsize{kZnalazl, "nazwa_pliku_fontsize", 12};
inline constexpr TIntKey nazwa_pliku_width{kZnalazl, "nazwa_pliku_width", 202};
inline constexpr TIntKey nazwa_pliku_height{kZnalazl, "nazwa_pliku_height", 13};
inline constexpr TIntKey nazwa_pliku_maxwidth{kZnalazl, "nazwa_pliku_maxwidth", 300};
inline constexpr TIntKey nazwa_pliku_margines_strzalki{kZnalazl, "nazwa_pliku_margines_strzalki", 5};
inline constexpr TStringKey nazwa_pliku_over_kolor{kZnalazl, "nazwa_pliku_over_kolor", "#000000"};
inline constexpr TBoolKey nazwa_pliku_over_bold{kZnalazl, "nazwa_pliku_over_bold", false};
inline constexpr TBoolKey nazwa_pliku_over_italic{kZnalazl, "nazwa_pliku_over_italic", false};
inline constexpr TBoolKey nazwa_pliku_over_underline{kZnalazl, "nazwa_pliku_over_underline", false};

// counter group
inline constexpr TBoolKey ilosc_plikow_wyswietlaj_zawsze{kZnalazl, "ilosc_plikow_wyswietlaj_zawsze", false};
inline constexpr TBoolKey ilosc_plikow_przy_nazwie{kZnalazl, "ilosc_plikow_przy_nazwie", true};
inline constexpr TIntKey ilosc_plikow_left{kZnalazl, "ilosc_plikow_left", 182};
inline constexpr TIntKey ilosc_plikow_top{kZnalazl, "ilosc_plikow_top", 8};
inline constexpr TStringKey ilosc_plikow_fontname{kZnalazl, "ilosc_plikow_fontname", "verdana"};
inline constexpr TStringKey ilosc_plikow_kolor{kZnalazl, "ilosc_plikow_kolor", "#000000"};
inline constexpr TBoolKey ilosc_plikow_bold{kZnalazl, "ilosc_plikow_bold", false};
inline constexpr TBoolKey ilosc_plikow_italic{kZnalazl, "ilosc_plikow_italic", false};
inline constexpr TBoolKey ilosc_plikow_underline{kZnalazl, "ilosc_plikow_underline", false};
inline constexpr TIntKey ilosc_plikow_fontsize{kZnalazl, "ilosc_plikow_fontsize", 12};
inline constexpr TIntKey ilosc_plikow_align_pionowy{kZnalazl, "ilosc_plikow_align_pionowy", 1};

// flag, cover and the report buttons
inline constexpr TBoolKey flaga_show{kZnalazl, "flaga_show", true};
inline constexpr TIntKey flaga_left{kZnalazl, "flaga_left", 15};
inline constexpr TIntKey flaga_top{kZnalazl, "flaga_top", 15};
inline constexpr TBoolKey okladka_show{kZnalazl, "okladka_show", true};
inline constexpr TIntKey okladka_left{kZnalazl, "okladka_left", 15};
inline constexpr TIntKey okladka_top{kZnalazl, "okladka_top", 15};
inline constexpr TIntKey okladka_width{kZnalazl, "okladka_width", 150};
inline constexpr TIntKey okladka_height{kZnalazl, "okladka_height", 200};
inline constexpr TBoolKey zglosOkladke_show{kZnalazl, "zglosOkladke_show", true};
inline constexpr TIntKey zglosOkladke_left{kZnalazl, "zglosOkladke_left", 15};
inline constexpr TIntKey zglosOkladke_top{kZnalazl, "zglosOkladke_top", 15};
inline constexpr TBoolKey zglosNapisy_show{kZnalazl, "zglosNapisy_show", true};
inline constexpr TIntKey zglosNapisy_left{kZnalazl, "zglosNapisy_left", 15};
inline constexpr TIntKey zglosNapisy_top{kZnalazl, "zglosNapisy_top", 15};

// rating and vulgarity bars
inline constexpr TBoolKey ocena_filmu_show{kZnalazl, "ocena_filmu_show", true};
inline constexpr TIntKey ocena_filmu_left{kZnalazl, "ocena_filmu_left", 15};
inline constexpr TIntKey ocena_filmu_top{kZnalazl, "ocena_filmu_top", 200};
inline constexpr TIntKey ocena_filmu_width{kZnalazl, "ocena_filmu_width", 150};
inline constexpr TIntKey ocena_filmu_height{kZnalazl, "ocena_filmu_height", 35};
inline constexpr TIntKey ocena_filmu_styl{kZnalazl, "ocena_filmu_styl", 0};
inline constexpr TBoolKey wulgarnosc_show{kZnalazl, "wulgarnosc_show", true};
inline constexpr TIntKey wulgarnosc_left{kZnalazl, "wulgarnosc_left", 285};
inline constexpr TIntKey wulgarnosc_top{kZnalazl, "wulgarnosc_top", 201};
inline constexpr TIntKey wulgarnosc_width{kZnalazl, "wulgarnosc_width", 165};
inline constexpr TIntKey wulgarnosc_height{kZnalazl, "wulgarnosc_height", 17};

// buttons
inline constexpr TIntKey help_left{kZnalazl, "help_left", 420};
inline constexpr TIntKey help_top{kZnalazl, "help_top", 2};
inline constexpr TIntKey X_left{kZnalazl, "X_left", 449};
inline constexpr TIntKey X_top{kZnalazl, "X_top", 2};
inline constexpr TIntKey x_width{kZnalazl, "x_width", 18};
inline constexpr TIntKey x_height{kZnalazl, "x_height", 18};
inline constexpr TBoolKey wyszukiwanie_show{kZnalazl, "wyszukiwanie_show", true};
inline constexpr TIntKey wyszukiwanie_left{kZnalazl, "wyszukiwanie_left", 285};
inline constexpr TIntKey wyszukiwanie_top{kZnalazl, "wyszukiwanie_top", 201};
inline constexpr TBoolKey powiadomienie_show{kZnalazl, "powiadomienie_show", true};
inline constexpr TIntKey powiadomienie_left{kZnalazl, "powiadomienie_left", 285};
inline constexpr TIntKey powiadomienie_top{kZnalazl, "powiadomienie_top", 201};

// small-arrow margins beside the duration, frame rate and format of the subtitles
inline constexpr TIntKey czasNStrzalkaLewa_margin{kZnalazl, "czasNStrzalkaLewa_margin", 5};
inline constexpr TIntKey czasNStrzalkaPrawa_margin{kZnalazl, "czasNStrzalkaPrawa_margin", 5};
inline constexpr TIntKey FPSNStrzalkaLewa_margin{kZnalazl, "FPSNStrzalkaLewa_margin", 5};
inline constexpr TIntKey FPSNStrzalkaPrawa_margin{kZnalazl, "FPSNStrzalkaPrawa_margin", 5};
inline constexpr TIntKey formatNStrzalkaLewa_margin{kZnalazl, "formatNStrzalkaLewa_margin", 5};
inline constexpr TIntKey FormatNStrzalkaPrawa_margin{kZnalazl, "FormatNStrzalkaPrawa_margin", 5};

// Link icons, by site (TSkinSite order): left and top, all 212 by default.
struct TIconKeys {
    TIntKey left, top;
};
inline constexpr TIconKeys kIkonki[] = {
    {{kZnalazl, "IkonkaSV_left", 212}, {kZnalazl, "IkonkaSV_top", 212}},
    {{kZnalazl, "IkonkaIMDB_left", 212}, {kZnalazl, "IkonkaIMDB_top", 212}},
    {{kZnalazl, "IkonkaFilmweb_left", 212}, {kZnalazl, "IkonkaFilmweb_top", 212}},
    {{kZnalazl, "IkonkaFDB_left", 212}, {kZnalazl, "IkonkaFDB_top", 212}},
    {{kZnalazl, "IkonkaWp_left", 212}, {kZnalazl, "IkonkaWP_top", 212}},
    {{kZnalazl, "IkonkaOnet_left", 212}, {kZnalazl, "IkonkaOnet_top", 212}},
    {{kZnalazl, "IkonkaStopKlatka_left", 212}, {kZnalazl, "IkonkaStopklatka_top", 212}},
};

// The labels with the full key family (prefix + "_show", "_fontname", ...): their own place and size;
// everything else has the defaults of TLabelStyle.
struct TSkinLabel {
    std::string_view prefix;
    int left, top, width, height;
};
inline constexpr TSkinLabel tlumacz{"tlumacz", 260, 82, 99, 13};
inline constexpr TSkinLabel rozmiarN{"rozmiarN", 260, 82, 99, 13};
inline constexpr TSkinLabel rozmiarF{"rozmiarF", 368, 82, 77, 16};
inline constexpr TSkinLabel rozdzN{"rozdzN", 260, 104, 99, 16};
inline constexpr TSkinLabel rozdzF{"rozdzF", 368, 104, 77, 13};
inline constexpr TSkinLabel czasN{"czasN", 260, 126, 99, 13};
inline constexpr TSkinLabel czasF{"czasF", 368, 126, 77, 13};
inline constexpr TSkinLabel fpsN{"fpsN", 260, 148, 99, 13};
inline constexpr TSkinLabel fpsF{"fpsF", 368, 148, 77, 13};
inline constexpr TSkinLabel formatN{"formatN", 260, 170, 99, 13};
inline constexpr TSkinLabel formatF{"formatF", 368, 170, 77, 13};

// Section "Informacje": the skin's description for the options window (all strings, default empty).
inline constexpr std::string_view kInformacje = "Informacje";
inline constexpr TStringKey nazwa{kInformacje, "nazwa", ""};
inline constexpr TStringKey wersja{kInformacje, "wersja", ""};
inline constexpr TStringKey autor{kInformacje, "autor", ""};
inline constexpr TStringKey kontakt{kInformacje, "kontakt", ""};
inline constexpr TStringKey komunikator{kInformacje, "komunikator", ""};
inline constexpr TStringKey www{kInformacje, "www", ""};
} // namespace skorka

// One label of the full key family as the skin sets it. Alignment: 0 left, 1 right, 2 centre.
struct TLabelStyle {
    bool show = true;
    std::string fontname = "verdana";
    std::string kolor = "#000000";
    bool bold = false, italic = false, underline = false, autosize = false;
    int left = 0, top = 0, fontsize = 10, align = 1, width = 0, height = 0;
};
TLabelStyle ReadLabel(const TProfileFile& skin, const skorka::TSkinLabel& label);

// A skin colour: an optional "#" and hexadecimal digits RRGGBB, as the Windows colour 0x00BBGGRR
// (red in the low byte). Shorter digit strings are read as a number the same way. Throws
// std::invalid_argument naming the text for anything else.
std::uint32_t KolorSkorki(std::string_view text);

} // namespace subvane
