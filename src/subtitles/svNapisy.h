#pragma once

#include "platform/ByteSpool.h"
#include "records/svApiFileInfo.h"
#include "records/svApiUserInfo.h"
#include "subtitles/svRegex.h"
#include "subtitles/svTekst.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace subvane {

class TFolder;

// Subtitle format; the values are the ones stored and exchanged.
enum TTypNapisow : std::uint8_t { tnUnknown = 0, tnMDVD = 1, tnMPL2 = 2, tnSRT = 3, tnTMPLAYER = 4 };

// The output format the setting `format_napisow` asks for: 1 SubRip, 2 MicroDVD, 3 MPL2, 4 TMPlayer;
// any other value keeps `current` (0: as received).
TTypNapisow TypNapisowZUstawienia(int format_napisow, TTypNapisow current);

// Display name of a format: "Nieznany", "MicroDVD", "MPL2", "SRT", "TMPlayer".
const char* NazwaFormatu(TTypNapisow typ);

// The largest subtitle file the program reads (a named bound on outside input).
inline constexpr std::size_t kMaksRozmiarNapisow = 64u << 20;

// One subtitle unit: times in milliseconds from the start of the film (Konc 0 while unknown); text
// lines separated by "|" in the single-line formats and by CR LF in SubRip (where "|" is text, and
// no line is empty or of spaces alone). The text keeps the markup of the format it was read in;
// writing translates it (SubtitleMarkup.h).
struct TUNP {
    TUNP(std::int32_t aPocz, std::int32_t aKonc, std::string aNapis)
        : Pocz(aPocz), Konc(aKonc), Napis(std::move(aNapis)) {}
    std::int32_t Pocz;
    std::int32_t Konc;
    std::string Napis;
};

// One format recogniser.
struct TPattern {
    TPattern(TTypNapisow aTypNapisow, std::string aPatternStr, TRegexOptions aOptions)
        : TypNapisow(aTypNapisow), PatternStr(std::move(aPatternStr)), Options(aOptions) {}
    TTypNapisow TypNapisow;
    std::string PatternStr;
    TRegexOptions Options;
};

// The subtitle document (unit svNapisy): loading and parsing in svNapisy.cpp, writing in
// svNapisyZapis.cpp, analysis in svAnaliza.cpp. Text is UTF-8. A document is
// used by one thread at a time.
class TNapisy {
public:
    explicit TNapisy(double aFPS);
    TNapisy(const TNapisy&) = delete;
    TNapisy& operator=(const TNapisy&) = delete;

    // ---- loading and parsing ------------------------------------------------------------------------
    // Reads the whole file and parses it, then sets Path. Throws std::runtime_error naming the file
    // when it cannot be opened or read (or is larger than kMaksRozmiarNapisow); the document is then
    // unchanged.
    void LoadFromFile(const std::filesystem::path& FileName);
    // Reads from the stream's position to its end, hashes the whole stream (from offset 0 when the
    // stream can seek) and parses the bytes read.
    void LoadFromStream(std::istream& Stream);
    // The same for bytes in memory: `hash` is their MD5.
    void LoadFromBytes(std::string_view bytes);

    // The text as loaded: every line followed by CR LF.
    const std::string& Orginal() const { return FOrginal; }

    // ---- a document kept for long (svNapisyOdkladanie.cpp) ------------------------------------------
    // Where documents put aside keep their text: in `spool`, or nowhere (null, the start: PutAside
    // then keeps everything in memory).
    static void KeepTextIn(std::shared_ptr<TByteSpool> spool);
    // Puts the text aside in the spool and lets go of the text and the units until BringBack; every
    // other fact (formats, frame rates, analysis, save path, server facts) stays. A document whose
    // text the spool cannot take (a full disk) stays as it is.
    void PutAside();
    bool IsPutAside() const { return static_cast<bool>(FOdlozony); }
    // Reads the text again and parses it as the load did; the output format chosen since stays.
    // Throws std::runtime_error when the spool cannot be read; the document then stays put aside.
    void BringBack();

    TTypNapisow TypNapisow() const { return FTypNapisow; }
    TTypNapisow TypNapisowNew() const { return FTypNapisowNew; }
    void SetTypNapisowNew(TTypNapisow value) { FTypNapisowNew = value; }
    double FPS() const { return FFPS; }
    void SetFPS(double value) { FFPS = FFPS_new = value; }
    double FPS_new() const { return FFPS_new; }
    void SetFPS_new(double value) { FFPS_new = value; }
    std::string format_napisow_org() const { return NazwaFormatu(FTypNapisow); }
    std::string format_napisow_new() const { return NazwaFormatu(FTypNapisowNew); }
    // The greatest start among the last ten units, the service's footer included.
    std::int32_t czas_trwania_msec() const;
    std::string czas_trwania_sformatowany() const;
    // The same facts of the subtitles alone: without the units of the service's footer (those the
    // last parse added and those that hold the footer line already).
    std::size_t LiczbaNapisow() const;
    std::int32_t czas_trwania_napisow_msec() const;
    std::string czas_trwania_napisow_sformatowany() const;
    // Per unit: whether it belongs to the service's footer.
    std::vector<bool> JednostkiStopki() const;
    void UstawKolejnyFormat(int skok);
    bool StopkaIstnieje() const;

    // The units in file order.
    const std::vector<TUNP>& UNP() const { return FUNP; }
    std::vector<TUNP>& UNP() { return FUNP; }
    // The format recognisers, in the order they are tried (the same for every document).
    static const std::vector<TPattern>& Patterns();

    std::string hash;            // MD5 of the loaded bytes, 32 lower-case hexadecimal digits
    std::string Path;            // the file last loaded with LoadFromFile
    bool DodanoStopke = false;   // the last parse found no service footer and ran the footer step
    std::string DodatkowaStopka; // the server's "stamp": extra footer text

    // ---- conversion and writing ---------------------------------------------------------------------
    std::string FileExtMDVD = "txt";
    std::string FileExtSRT = "srt";
    std::string FileExtMPL2 = "txt";
    std::string FileExtTMPlayer = "txt";
    TKodowanieNapisow KodowanieNapisow = TKodowanieNapisow::ASCII;
    // Where a message for the user goes (a message box in the windows, e.g. "FPS=0" when MicroDVD cannot
    // be written). Windows show it in a box, the command line on stderr; unset, it is dropped.
    std::function<void(const std::string&)> PokazKomunikat;

    // The text of the document in format `typ`, before encoding.
    std::string Tekst(TTypNapisow typ) const;
    // Byte-order mark of KodowanieNapisow, then the text in that encoding.
    void SaveToStream(std::ostream& Stream, TTypNapisow aTypNapisow) const;
    // The bytes SaveToStream writes.
    std::string Zakoduj(TTypNapisow aTypNapisow) const;
    // Saves under `aFileName` + "." + the extension of TypNapisowNew; an existing file is moved to
    // "name (N).ext" unless `rewriteFile`. The file appears complete or not at all (written beside it
    // and renamed over it). Returns the path written. Throws std::runtime_error when it cannot be
    // written; FSubSavePath then keeps its value.
    std::filesystem::path SaveToFile(const std::string& aFileName, TTypNapisow aTypNapisow, bool rewriteFile);
    // The same in `folder` under `name` + "." + the extension, wherever the folder's path leads by now.
    std::filesystem::path SaveToFile(const TFolder& folder, const std::string& name, TTypNapisow aTypNapisow,
                                     bool rewriteFile);
    std::filesystem::path SaveToFile(const std::string& aFileName, bool rewriteFile);
    // Re-saves under the last base path; std::logic_error when the document was never saved.
    std::filesystem::path SaveToFile(bool rewriteFile);
    // Saves the loaded text unconverted, in the ANSI code page; an existing file is always kept as a
    // numbered copy.
    std::filesystem::path SaveToFileOrginal(const std::string& aFileName);
    // Base path of the last save.
    const std::string& SubSavePath() const { return FSubSavePath; }
    // The extension a save uses for TypNapisowNew.
    const std::string& RozszerzenieZapisu() const;

    // ---- analysis -----------------------------------------------------------------------------------
    // "polski", "angielski" or "nieznany"; computed once.
    const std::string& jezyk();
    // "PL", "ENG" or "".
    std::string jezykKrotki();
    // 0..100, computed once. Throws std::runtime_error when the word list cannot be read (nothing is
    // cached then) and std::invalid_argument for a line that is no regular expression.
    int wulgarnosc();
    // The translator's signature from the built-in list, or ""; computed once unless set.
    const std::string& autor();
    void SetAutor(const std::string& value);
    // The word list file; empty means "wulgaryzmy.txt" in ProgramDataFolder().
    std::filesystem::path PlikWulgaryzmow;

    // ---- The subtitle package of a service answer (svNapisyXml.cpp) ---------------------------------
    // Fills the facts below from a whole answer of the service ("result"/"subtitles" and the records
    // of "result"), then, when "subtitles" has a "content", decodes its Base64 text, opens the 7z
    // archive with the download password (setting haslo_pobierania) and loads item 0 as the subtitle
    // text. True when the text was loaded; a missing "result", "subtitles" or "content" (or a "content"
    // without text) gives false with the facts found so far set. Throws EXmlParseError (not well-formed),
    // ETextConvertError (a counter or a record's number that is not one; the fields read before it keep their
    // values) and ESevenZipError (the archive cannot be opened or decrypted, or the library is missing).
    bool LoadFromXML(std::string_view XMLtxt);
    // The same for an answer the caller has already loaded.
    bool LoadFromXML(const TXmlDocument& answer);

    TApiUserInfo uploader;  // loaded from the whole answer
    TApiFileInfo VideoFile; // loaded from the whole answer; its frame rate, when not 0, becomes FPS
    std::string upload_date;
    std::int32_t ModInfo_pobran = 0;
    std::int32_t ModInfo_usuniec = 0;
    std::int32_t ModInfo_sms = 0;
    std::int32_t ModInfo_zgloszen = 0;
    std::int32_t ModInfo_ModeracjiDlaPlikuFilmowego = 0;
    std::int32_t ModInfo_ModeracjiDlaNapisow = 0;
    std::string subs_hash; // the service's hash of the stored subtitles

private:
    void Load(std::string_view bytes, std::string_view hashed);
    void Parse(std::string text);
    // True when the first unit stands where a MicroDVD frame-rate line stands ({1}{1}).
    bool ReadUnits(const struct TDopasowania& found);
    bool SzukajStopki(bool jednostkiZTekstu) const;
    void UsunLinieFPS(bool naglowek);
    void DodajStopke();
    void UzupelnijKonce();
    std::string Generuj(TTypNapisow typ) const;

    // loading and parsing
    double FFPS;
    double FFPS_new;
    TTypNapisow FTypNapisow = tnUnknown;
    TTypNapisow FTypNapisowNew = tnUnknown;
    std::string FOrginal; // the loaded lines, joined with CR LF
    std::vector<TUNP> FUNP;
    std::shared_ptr<const TByteSpool::TPiece> FOdlozony; // FOrginal while put aside
    std::vector<std::size_t> FDodanaStopka;              // where the footer step put its units
    // analysis
    int Fwulgarnosc = 0;
    std::string FAutor;
    bool AutorZnaleziony = false;
    bool wulgarnosc_obliczona = false;
    std::string Fjezyk;
    bool jezyk_obliczony = false;
    // writing
    std::string FSubSavePath;
};

// The matches of one recogniser: every group of every match, as successive non-overlapping matches
// from the start of a normalised text (every line break CR LF).
struct TDopasowania {
    TTypNapisow typ = tnUnknown;
    int groups = 0;                     // group 0 included
    std::size_t count = 0;              // matches
    std::vector<std::uint32_t> offsets; // begin and end of every group of every match (unset: 0, 0)
};

// Helpers shared by the subtitle engine's sources (reading, writing, analysis).
namespace napisy_detail {
// The matches of a recogniser in a normalised text, found as a search through the whole text would
// find them but quicker where the pattern allows (see svNapisy.cpp). `lineStarts` caches where lines
// start between calls on the same text (empty at first).
TDopasowania Dopasuj(const TPattern& recogniser, std::string_view text,
                     std::vector<std::uint32_t>& lineStarts);

// Nearest integer, ties to the even one; NaN gives 0, values beyond 64 bits saturate.
std::int64_t RoundHalfEven(double x);
// The low 32 bits as a signed integer (integer fields take a wider result so).
std::int32_t Wrap32(std::int64_t x);
// A decimal number of digits as a 32-bit integer; anything else (empty, beyond 32 bits) is 0.
std::int32_t StrToIntDef0(std::string_view digits);
// Lines of a text split at CR LF, CR and LF (a final line break makes no empty last line).
std::vector<std::string_view> SplitLines(std::string_view text);
} // namespace napisy_detail

// The built-in translator list (resources/tlumacze.txt, embedded at build time).
const std::vector<std::string>& ListaTlumaczy();

} // namespace subvane
