#include "app/ServicePages.h"

namespace subvane {

std::string StronaOpisu(const std::string& hash, const std::string& fileName) {
    return ServicePageUrl("index.php", {{"dz", "22"}, {"id", hash}, {"film", fileName}});
}

std::string StronaKomentarzy(const std::string& hash, const std::string& fileNameNoExt) {
    return ServicePageUrl("index.php", {{"www", "komentarze.php3"}, {"id", hash}, {"film", fileNameNoExt}});
}

std::string StronaPowiadomienia(const std::string& fileName, const std::string& hash) {
    return ServicePageUrl("index.php", {{"dz", "16"}, {"film", fileName}, {"id", hash}});
}

std::string StronaWyszukiwania(const std::string& fileName, const std::string& hash) {
    return ServicePageUrl("index.php", {{"dz", "20"}, {"search", fileName}, {"id", hash}});
}

std::string StronaFilmu(const std::string& hash) {
    return ServicePageUrl("index.php", {{"dz", "26"}, {"film", hash}});
}

std::string StronaTlumacza(const std::string& nick, const std::string& hash) {
    return ServicePageUrl("index.php", {{"dz", "30"}, {"nick", nick}, {"id", hash}});
}

std::string StronaGlowna() {
    return ServicePageUrl("", {});
}

std::string StronaFilmuInstruktazowego() {
    return ServicePageUrl("film-instruktazowy/", {});
}

std::string StronaForum() {
    return ServicePageUrl("forum/", {});
}

std::string StronaWsparcia() {
    return ServicePageUrl("index.php", {{"dz", "19"}});
}

std::string StronaKontaktu() {
    return ServicePageUrl("index.php", {{"dz", "15"}});
}

std::string StronaRankingu() {
    return ServicePageUrl("index.php", {{"dz", "4"}});
}

std::string StronaSkorek() {
    return ServicePageUrl("skorki/", {});
}

std::string StronaPobieraniaProgramu(const std::string& reason) {
    if (reason.empty())
        return ServicePageUrl("index.php", {{"dz", "2"}});
    return ServicePageUrl("index.php", {{"dz", "2"}, {"reason", reason}});
}

} // namespace subvane
