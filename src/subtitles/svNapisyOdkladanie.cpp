// A document kept for long (every result of the balloon's history keeps one) need not keep its text
// and units in memory: they are a parse of the text, which waits in a byte spool meanwhile.
#include "subtitles/svNapisy.h"

#include <atomic>
#include <stdexcept>

namespace subvane {

namespace {

std::atomic<std::shared_ptr<TByteSpool>> spoolForTexts;

} // namespace

void TNapisy::KeepTextIn(std::shared_ptr<TByteSpool> spool) {
    spoolForTexts.store(std::move(spool));
}

void TNapisy::PutAside() {
    const std::shared_ptr<TByteSpool> spool = spoolForTexts.load();
    if (!spool || FOdlozony || FOrginal.empty())
        return;
    try {
        FOdlozony = spool->Put(FOrginal);
    } catch (const std::runtime_error&) {
        return; // a full disk: the document stays in memory
    }
    std::string().swap(FOrginal);
    std::vector<TUNP>().swap(FUNP);
}

void TNapisy::BringBack() {
    if (!FOdlozony)
        return;
    std::string text;
    try {
        text = FOdlozony->Read();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("Nie można odczytać napisów: ") + e.what());
    }
    // The same text with the same frame rate and extra footer parses to the same units; what the user
    // has chosen since the load stays.
    const TTypNapisow wybrany = FTypNapisowNew;
    const bool dodanoStopke = DodanoStopke;
    Parse(std::move(text));
    FTypNapisowNew = wybrany;
    DodanoStopke = dodanoStopke;
    FOdlozony.reset();
}

} // namespace subvane
