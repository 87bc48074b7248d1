#pragma once

#include <cstdint>
#include <string>

namespace subvane::gamedownloader {

// What the window's status line says.
inline constexpr const char* kKliknijNaObrazek = "Kliknij na obrazek, aby wskazać grę do instalacji";
inline constexpr const char* kRozpoczynamPobieranie = "Rozpoczynam pobieranie.";
inline constexpr const char* kAnulowanoPobieranie = "Anulowano pobieranie";
inline constexpr const char* kPobieranieZakonczone = "Pobieranie zakończone.";
inline constexpr const char* kInnySkrot =
    "Pobrany plik ma inny skrót SHA-256 niż oczekiwany; nie został otwarty.";

// Bytes as whole KB, halves rounded to even (1.5 KB is 2, 2.5 KB is 2).
std::int64_t RoundedKB(std::int64_t bytes);

// "Trwa pobieranie - pobrano %d KB z %d KB"; without an announced size (0) only what came so far.
std::string ProgressText(std::int64_t received, std::int64_t size);

// The status line after a download that failed: "Nie udało się pobrać gry: " + why.
std::string FailureText(const std::string& why);

} // namespace subvane::gamedownloader
