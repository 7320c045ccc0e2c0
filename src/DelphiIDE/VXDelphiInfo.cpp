#include "VXDelphiInfo.h"

#include "SysUtils.h"
#include "VXUtils.h"

const char* const UnitSourceExt = ".pas";

bool IsFormFile(const std::string& FileName) {
  const std::string Ext = LowerFileExt(FileName);
  return Ext == ".dfm" || Ext == ".nfm" || Ext == ".xfm";
}

bool IsPackageFile(const std::string& FileName) {
  return TextEquals(ExtractFileExt(FileName), ".dpk");
}

bool IsProjectFile(const std::string& FileName) {
  return TextEquals(ExtractFileExt(FileName), ".dpr");
}
