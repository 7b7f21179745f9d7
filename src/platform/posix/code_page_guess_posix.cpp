// Which code page a file without signature most likely came from: uchardet, the detector Firefox
// and most Linux editors build on, for what the bytes look like; the user's language for the code
// page a Windows system of theirs writes in.

#include <uchardet/uchardet.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/code_page.h"

namespace kavo::platform {
namespace {

struct Named {
  const char* name;
  unsigned codePage;
};

// uchardet's names, as the Windows code page a file so named was most likely written in: a
// Windows program writes Windows-1252 where the detector sees its subset ISO-8859-1.
constexpr Named kDetected[] = {
    {"SHIFT_JIS", 932},     {"EUC-JP", 20932},      {"GB18030", 936},       {"BIG5", 950},
    {"EUC-KR", 949},        {"UHC", 949},           {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251},
    {"WINDOWS-1252", 1252}, {"WINDOWS-1253", 1253}, {"WINDOWS-1254", 1254}, {"WINDOWS-1255", 1255},
    {"WINDOWS-1256", 1256}, {"WINDOWS-1257", 1257}, {"WINDOWS-1258", 1258}, {"ISO-8859-1", 1252},
    {"ISO-8859-15", 28605}, {"ISO-8859-2", 1250},   {"ISO-8859-5", 28595},  {"ISO-8859-7", 1253},
    {"ISO-8859-9", 1254},   {"ISO-8859-8", 1255},   {"ISO-8859-6", 1256},   {"ISO-8859-13", 1257},
    {"KOI8-R", 20866},      {"TIS-620", 874},       {"WINDOWS-874", 874},
};

// The ANSI code page Windows gives a user of each language.
constexpr Named kLanguage[] = {
    {"ja", 932},  {"zh_CN", 936}, {"zh_SG", 936}, {"zh", 950},  {"ko", 949},  {"th", 874},
    {"cs", 1250}, {"hu", 1250},   {"pl", 1250},   {"ro", 1250}, {"sk", 1250}, {"sl", 1250},
    {"hr", 1250}, {"bs", 1250},   {"sq", 1250},   {"ru", 1251}, {"uk", 1251}, {"be", 1251},
    {"bg", 1251}, {"sr", 1251},   {"mk", 1251},   {"kk", 1251}, {"el", 1253}, {"tr", 1254},
    {"az", 1254}, {"he", 1255},   {"ar", 1256},   {"fa", 1256}, {"ur", 1256}, {"et", 1257},
    {"lv", 1257}, {"lt", 1257},   {"vi", 1258},
};

bool IsMultiByte(unsigned codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
         codePage == 20932;
}

unsigned Detected(std::string_view bytes) {
  const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
      uchardet_new(), uchardet_delete);
  if (!detector) return 0;
  if (uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0) return 0;
  uchardet_data_end(detector.get());
  const char* name = uchardet_get_charset(detector.get());
  for (const Named& known : kDetected) {
    if (name && strcasecmp(name, known.name) == 0) return known.codePage;
  }
  return 0;
}

// The language of the user's locale, as the C library takes it from the environment.
unsigned FromLanguage() {
  const char* locale = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = std::getenv(variable);
    if (locale && *locale) break;
  }
  if (!locale || !*locale) return 0;
  const std::string name(locale);
  for (const Named& language : kLanguage) {
    const std::size_t length = std::strlen(language.name);
    if (name.compare(0, length, language.name) == 0 &&
        (name.size() == length || name[length] == '_' || name[length] == '.' ||
         name[length] == '@')) {
      return language.codePage;
    }
  }
  // Western European and English locales write Windows-1252.
  if (name.size() >= 2 && name[0] >= 'a' && name[0] <= 'z' && name[1] >= 'a' && name[1] <= 'z' &&
      (name.size() == 2 || name[2] == '_' || name[2] == '.')) {
    return 1252;
  }
  return 0;
}

}  // namespace

std::vector<unsigned> LikelyCodePages(std::string_view bytes) {
  const unsigned detected = Detected(bytes);
  const unsigned language = FromLanguage();
  // A multi-byte code page the detector recognises is seldom wrong, since its byte pairs follow
  // strict rules; among single-byte ones the detector guesses from letter frequencies, which a
  // few short captions do not give it, so the user's own language goes first.
  std::vector<unsigned> pages;
  if (IsMultiByte(detected)) pages.push_back(detected);
  if (language != 0 && language != detected) pages.push_back(language);
  if (detected != 0 && !IsMultiByte(detected)) pages.push_back(detected);
  return pages;
}

}  // namespace kavo::platform
