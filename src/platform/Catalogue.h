#pragma once
// The English catalogue, generated at build time from translations/mirvanta_en.ts.
#include <span>

namespace mirvanta {

struct CatalogueEntry {
  const char* Russian;
  const char* English;
};

std::span<const CatalogueEntry> EnglishCatalogue();

}  // namespace mirvanta
