#include "ui/PrzypisanieFilmu.h"

#include "ui/ReportBadAssocation.h"

#include <gtest/gtest.h>

namespace subvane {
namespace {

TEST(PrzypisanieFilmu, TheInformationNamesTheFileThreeTimes) {
    EXPECT_EQ(InformacjaOPrzypisaniu("a.avi"),
              "Dla pliku \"a.avi\" nie został jeszcze przypisany żaden film, za chwilę pojawi się okienko z "
              "możliwościa wyszukania odpowiedniego filmu dla pliku \"a.avi\".\r\n\r\nProszę wskazać film ze "
              "szczególną  uwagą ponieważ, po Twoim wskazaniu użytkownicy pobierający napisy dla \"a.avi\",  "
              "będą widzieć szczegóły filmu oraz okładkę wskazaną wcześniej przez Ciebie.\r\n\r\nUWAGA: "
              "Wskazanie prawidłowej okładki premiowane jest 1 punktem w rankingu Subvane.");
    EXPECT_TRUE(WybranoFilm("m1"));
    EXPECT_FALSE(WybranoFilm(""));
    EXPECT_FALSE(WybranoFilm("wroc_do_moderacji"));
}

TEST(PrzypisanieFilmu, OutcomesOfTheAssignmentAndOfTheReport) {
    TApiSubvane przyjete, odrzucone;
    przyjete.StatusFileAssocation = przyjete.StatusReplaceFileAssocation = true;
    odrzucone.ErrorFileAssocation = odrzucone.ErrorReplaceFileAssocation = "Nie ma filmu";
    const struct {
        TKomunikat got;
        TKomunikat::TRodzaj rodzaj;
        std::string tekst;
        bool przyjeto;
    } cases[] = {
        {WynikPrzypisania(false, przyjete), TKomunikat::Blad,
         "Wystąpił błąd podczas przesyłania propozycji powiązania.", false},
        {WynikPrzypisania(true, przyjete), TKomunikat::Informacja,
         "Twoja propozycja powiązania została przesłana, zostanie zweryfikowana przez moderatora.\r\n\r\nDo "
         "Twojego konta został dodany 1 punkt.",
         true},
        {WynikPrzypisania(true, odrzucone), TKomunikat::Blad,
         "Twoja poropozycja powiązania została odrzucona:\r\n\r\nNie ma filmu", false},
        {WynikZgloszenia(false, przyjete), TKomunikat::Blad, "Wystąpił błąd podczas przesyłania raportu.",
         false},
        {WynikZgloszenia(true, przyjete), TKomunikat::Informacja,
         "Twoja propozycja nowego skojarzenia została przesłana do moderatora.", true},
        {WynikZgloszenia(true, odrzucone), TKomunikat::Ostrzezenie,
         "Twoje porpozycja została odrzucona:\r\n\r\nNie ma filmu", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.rodzaj, c.rodzaj) << c.tekst;
        EXPECT_EQ(c.got.tekst, c.tekst);
        EXPECT_EQ(c.got.przyjeto, c.przyjeto) << c.tekst;
    }
}

TEST(ReportBadAssocation, ExplanationAndWarningTexts) {
    const tReportBadAssoc raport{"Film.avi", "", "0123"};
    EXPECT_EQ(
        OpisSkojarzenia(raport, "Paski w ruchu"),
        "Obecnie plik \"Film.avi\" jest skojarzony z filmem \"Paski w ruchu\". Jeśli uważasz, że plik ten "
        "jest źle skojarzony możesz zasugerować propozycję prawidłowego skojarzenia pliku, w tym celu "
        "kliknij w \"pytajnik\" poniżej.");
    EXPECT_EQ(BrakProponowanegoFilmu(raport),
              "Proszę wybrać odpowiedni film opisujący plik:\r\n\r\n\"Film.avi\"");
}

} // namespace
} // namespace subvane
