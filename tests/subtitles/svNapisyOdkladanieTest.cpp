// A document put aside in a byte spool and brought back is the document it was.
#include "NapisyTestSupport.h"
#include "platform/ByteSpool.h"

#include <memory>

namespace subvane {
namespace {

using test::kSubtitleFixtures;
using test::NapisyTest;

class NapisyOdkladanieTest : public NapisyTest {
protected:
    void TearDown() override { TNapisy::KeepTextIn(nullptr); }
};

struct TLoad {
    const char* name;
    double fps;
    std::string text;    // loaded as bytes when not empty, else the fixture `name`
    std::string stopka;  // DodatkowaStopka
    TTypNapisow wybrany; // the output format the user picks before the document goes aside
};

void Load(TNapisy& napisy, const TLoad& load) {
    napisy.DodatkowaStopka = load.stopka;
    if (load.text.empty())
        napisy.LoadFromFile(kSubtitleFixtures + "/" + load.name);
    else
        test::Wczytaj(napisy, load.text);
    napisy.SetTypNapisowNew(load.wybrany);
}

void ExpectSameUnits(const TNapisy& a, const TNapisy& b) {
    ASSERT_EQ(a.UNP().size(), b.UNP().size());
    for (std::size_t i = 0; i < a.UNP().size(); ++i) {
        EXPECT_EQ(a.UNP()[i].Pocz, b.UNP()[i].Pocz) << i;
        EXPECT_EQ(a.UNP()[i].Konc, b.UNP()[i].Konc) << i;
        EXPECT_EQ(a.UNP()[i].Napis, b.UNP()[i].Napis) << i;
    }
}

TEST_F(NapisyOdkladanieTest, ADocumentBroughtBackIsTheDocumentItWas) {
    TNapisy::KeepTextIn(TByteSpool::Create(dir.path()));
    const TLoad loads[] = {
        {"sample.srt", 23.976, "", "", tnTMPLAYER},
        {"sample-cp1250.srt", 23.976, "", "", tnSRT},
        {"sample-mdvd.txt", 25, "", "", tnMPL2}, // the frames read at the document's own rate again
        {"opening footer and extra unit", 23.976, test::Mpl2Lines(12, 12000), "Od nas", tnSRT},
    };
    for (const TLoad& load : loads) {
        SCOPED_TRACE(load.name);
        TNapisy kept(load.fps), aside(load.fps);
        Load(kept, load);
        Load(aside, load);
        aside.SetAutor("Kasia");

        aside.PutAside();
        EXPECT_TRUE(aside.IsPutAside());
        EXPECT_TRUE(aside.UNP().empty());
        EXPECT_TRUE(aside.Orginal().empty());
        // what the balloon shows of a result without reading it stays
        EXPECT_EQ(aside.format_napisow_org(), kept.format_napisow_org());
        EXPECT_EQ(aside.TypNapisowNew(), load.wybrany);
        EXPECT_EQ(aside.hash, kept.hash);
        EXPECT_EQ(aside.autor(), "Kasia");

        aside.BringBack();
        EXPECT_FALSE(aside.IsPutAside());
        ExpectSameUnits(aside, kept);
        EXPECT_EQ(aside.Orginal(), kept.Orginal());
        EXPECT_EQ(aside.TypNapisowNew(), load.wybrany);
        EXPECT_EQ(aside.DodanoStopke, kept.DodanoStopke);
        EXPECT_EQ(aside.czas_trwania_sformatowany(), kept.czas_trwania_sformatowany());
        EXPECT_EQ(aside.Zakoduj(load.wybrany), kept.Zakoduj(load.wybrany));

        aside.BringBack(); // twice is once
        ExpectSameUnits(aside, kept);
    }
}

TEST_F(NapisyOdkladanieTest, WithoutASpoolADocumentKeepsItsText) {
    TNapisy napisy(23.976);
    napisy.LoadFromFile(kSubtitleFixtures + "/sample.srt");
    const std::size_t units = napisy.UNP().size();
    napisy.PutAside();
    EXPECT_FALSE(napisy.IsPutAside());
    EXPECT_EQ(napisy.UNP().size(), units);
}

TEST_F(NapisyOdkladanieTest, ADocumentIsPutAsideOnceAndAnEmptyOneNotAtAll) {
    TNapisy::KeepTextIn(TByteSpool::Create(dir.path()));
    TNapisy empty(23.976);
    empty.PutAside();
    EXPECT_FALSE(empty.IsPutAside());

    TNapisy napisy(23.976);
    napisy.LoadFromFile(kSubtitleFixtures + "/sample.srt");
    const std::string text = napisy.Orginal();
    napisy.PutAside();
    napisy.PutAside(); // the text it has let go of is not put aside in its place
    napisy.BringBack();
    EXPECT_EQ(napisy.Orginal(), text);
}

} // namespace
} // namespace subvane
