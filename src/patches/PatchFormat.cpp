#include <cctype>

#include "patches/Patches.h"

namespace mirvanta {

std::optional<PatchFormat> PatchFormatOfName(const std::string& FileName) {
  const std::size_t Dot = FileName.rfind('.');
  if (Dot == std::string::npos || FileName.find('/', Dot) != std::string::npos) return std::nullopt;
  std::string Ext = FileName.substr(Dot + 1);
  for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Ext == "ips") return PatchFormat::Ips;
  if (Ext == "bps") return PatchFormat::Bps;
  return std::nullopt;
}

const char* PatchExtension(PatchFormat Format) { return Format == PatchFormat::Ips ? "ips" : "bps"; }

void WritePatch(PatchFormat Format, const PatchInput& Input, const ByteSink& Sink) {
  if (Format == PatchFormat::Ips)
    WriteIps(Input, Sink);
  else
    WriteBps(Input, Sink);
}

std::vector<std::uint8_t> ApplyPatch(PatchFormat Format, const std::vector<std::uint8_t>& Source,
                                     const std::vector<std::uint8_t>& Patch) {
  return Format == PatchFormat::Ips ? ApplyIps(Source, Patch) : ApplyBps(Source, Patch);
}

}  // namespace mirvanta
