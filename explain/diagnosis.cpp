#include "explain/diagnosis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/c_locale.h"
#include "base/numbers.h"
#include "effects/effect.h"
#include "effects/factory.h"
#include "input/param.h"
#include "explain/effect_table.h"
#include "explain/utf8_text.h"

namespace {

// Letters as the C locale has them, whatever locale the program runs in.
char AsciiLower(char ch) { return 'A' <= ch && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; }
bool IsAsciiLetter(char ch) { return ('a' <= AsciiLower(ch) && AsciiLower(ch) <= 'z'); }

// What the system's reader made of a string.
struct CReading {
  bool bAccepted = false;
  bool bCut = false;  // it stopped at an item too long to read whole
  int nItem = nItemNone;
  unsigned int anItemAt[nParamItems] = {};
};

CReading Read(const std::string& text) {
  CTokenParamStream stream(text);
  CFontFXParams params;
  CReading reading;
  reading.bAccepted = params.ReadFrom(stream);
  reading.bCut = stream.Overflowed();
  reading.nItem = params.m_nItem;
  std::copy(params.m_anItemAt, params.m_anItemAt + nParamItems, reading.anItemAt);
  return reading;
}

// The item that begins at offset at: up to the next ';' or the end.
std::string ItemAt(const std::string& text, size_t at) {
  at = std::min(at, text.size());
  return text.substr(at, text.find(';', at) - at);
}

std::string Lower(std::string text) {
  for (char& ch : text) ch = AsciiLower(ch);
  return text;
}

// Text fit for a one-line message: whole characters, control characters as
// blanks and bytes that begin no character as \xHH, at most about nShown
// bytes of it.
std::string Shown(const std::string& text, size_t nShown = 40) {
  std::string shown;
  size_t at = 0;
  while (at < text.size() && at < nShown) at += ShowCharacter(text, at, shown);
  if (at < text.size()) shown += "… (" + std::to_string(text.size()) + " characters)";
  return shown;
}

// The character at offset at, whole; a byte that begins none alone.
std::string CharacterAt(const std::string& text, size_t at) {
  return text.substr(at, std::max<size_t>(1, CharacterBytes(text, at)));
}

// The word at the start of text, for saying what stands where a number should.
std::string WordAt(const char* text) {
  size_t n = 0;
  while (text[n] != '\0' && !IsWhite(text[n])) ++n;
  return Shown(std::string(text, n), 20);
}

const char* CountWord(int n) {
  static const char* const aWords[] = {"no", "one", "two", "three"};
  return n < 4 ? aWords[n] : "more";
}

// Reads the first count numbers of item as the reader does and finds the
// first one the reader cannot take: its offset in the item, with what is
// wrong with it in problem; npos when all of them read well.
size_t BadNumber(const std::string& item, int count, std::string& problem) {
  std::vector<char> copy(item.begin(), item.end());
  copy.push_back('\0');
  char* const start = copy.data();
  char* cursor = start;
  for (int i = 0; i < count; ++i) {
    while (IsWhite(*cursor)) ++cursor;
    char* const at = cursor;
    const double value = StrToD(&cursor);
    if (IsUsable(value)) continue;
    if (cursor == at && *at == '\0')
      problem = std::string("the item has ") + CountWord(i) + (i == 1 ? " number" : " numbers");
    else if (cursor == at || std::isnan(value))
      problem = "'" + WordAt(at) + "' is not a number";
    else if (IsAsciiLetter(at[*at == '-' || *at == '+']))
      problem = "'" + WordAt(at) + "' is infinite; the numbers must be finite";
    else
      problem = "'" + WordAt(at) + "' is out of range";
    return size_t(at - start);
  }
  return std::string::npos;
}

// The grammar's items, by their number.
struct CItemForm {
  const char* szName;
  const char* szExpected;
  int nNumbers;  // how many numbers it holds when it is made of numbers
};

const CItemForm aItemForms[nParamItems] = {
    {"parameter string", "a parameter string", 0},
    {"size", "two numbers: width and height", 2},
    {"outline colour", "three numbers, red green blue, or nothing for no outline", 3},
    {"line width", "one number: the outline's line width", 1},
    {"(", "'(' opening the fill colours", 0},
    {"fill colours", "a colour of three numbers, red green blue, or ')' closing the list", 3},
    {")", "')' closing the fill colours, at the start of an item", 0},
    {"direction", "h, v or nothing, right after the ')'", 0},
    {"effect name", "an effect name", 0},
    {"effect parameters", "what the effect reads", 0},
};

// What an effect reads from its parameters, told from the effect table:
// how many numbers, each by its name and meaning; a last one that may be
// left out is said so. Empty for a name the table does not know and for the
// plain effect, which reads nothing.
std::string EffectReads(const std::string& name, int& nNumbers) {
  static const char* const aszCounts[] = {"no numbers", "one number", "two numbers", "three numbers"};
  for (const CEffectInfo& effect : EffectTable()) {
    if (effect.sName != name || effect.aParameters.empty()) continue;
    const std::vector<CEffectParameter>& parameters = effect.aParameters;
    nNumbers = int(parameters.size());
    const bool bLastOptional = parameters.back().bOptional;
    std::string text = bLastOptional ? "" : std::string(aszCounts[std::min<size_t>(parameters.size(), 3)]) + ": ";
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (i > 0) text += i + 1 == parameters.size() ? (bLastOptional ? ", and if wanted " : ", and ") : ", ";
      text += parameters[i].sName + ", " + parameters[i].sMeaning;
    }
    return text;
  }
  return "";
}

// The first ')' in the colour list, from the '(' at open up to offset end,
// that does not begin an item, so that the reader took it as part of a
// colour and read on: a ';' is missing before it. npos when there is none.
size_t StrayClose(const std::string& text, size_t open, size_t end) {
  end = std::min(end, text.size());
  for (size_t i = open + 1; i < end; ++i) {
    if (text[i] != ')') continue;
    size_t before = i;
    while (before > open + 1 && IsWhite(text[before - 1])) --before;
    if (before > open + 1 && text[before - 1] != ';') return i;
  }
  return std::string::npos;
}

// The colour item that a stray ')' ends, and where that item begins.
std::string ItemEndingAt(const std::string& text, size_t open, size_t close, size_t& start) {
  start = text.rfind(';', close);
  start = start == std::string::npos || start < open ? open + 1 : start + 1;
  return text.substr(start, close + 1 - start);
}

// Finds the place and the problem inside the item the reader stopped at.
void Explain(const std::string& text, const CReading& reading, CDiagnosis& d, std::string& problem) {
  const size_t at = std::min<size_t>(reading.anItemAt[d.nItem], text.size());
  d.nAt = at;
  if (reading.bCut) {
    d.sItemText = ItemAt(text, at);
    d.sExpected = "an item of at most " + std::to_string(nTokenSize - 1) + " characters";
    // Under the character that holds the item's 1,024th byte.
    d.nAt = at + nTokenSize - 1;
    while (d.nAt > at && (static_cast<unsigned char>(text[d.nAt]) & 0xC0) == 0x80) --d.nAt;
    problem = "the item is " + std::to_string(d.sItemText.size()) + " characters long";
    return;
  }
  int nNumbers = aItemForms[d.nItem].nNumbers;
  // A list whose ')' follows a colour with no ';' goes on past it: the caret
  // goes where the ';' is missing, not where the reading finally failed.
  if (d.nItem == nItemFillColors || (d.nItem == nItemClose && at == text.size())) {
    const size_t open = reading.anItemAt[nItemOpen];
    const size_t stray = StrayClose(text, open, at);
    if (stray != std::string::npos) {
      size_t start = 0;
      d.sItemText = ItemEndingAt(text, open, stray, start);
      d.nAt = stray;
      problem = "a ';' is missing before this ')', so the list went on past it (a ')' closes the list only at "
                "the start of an item, as in \"" + Shown(d.sItemText.substr(0, d.sItemText.size() - 1), 20) + ";)\")";
      return;
    }
  }
  switch (d.nItem) {
    case nItemOpen:
    case nItemClose:
      d.sItemText = CharacterAt(text, at);
      if (d.nItem == nItemClose && at < text.size()) {
        d.nAt = at + 1;
        d.sExpected = "more after the ')': the direction or a ';', then the effect name";
        problem = "the string ends right after it";
      } else if (at == text.size()) {
        problem = "the string ends first";
      } else {
        problem = "found '" + WordAt(text.c_str() + at) + "'";
      }
      return;
    case nItemDirection:
      d.sItemText = ItemAt(text, at);
      problem = "found '" + Shown(CharacterAt(text, at)) + "'";
      if (text[at] == 'H' || text[at] == 'V') problem += "; the letters are lower case";
      return;
    case nItemEffectParameters: {
      const std::string name = ItemAt(text, reading.anItemAt[nItemEffectName]);
      const std::string reads = EffectReads(name, nNumbers);
      if (!reads.empty()) d.sExpected = "what " + name + " reads: " + reads;
      break;
    }
    default:
      break;
  }
  d.sItemText = ItemAt(text, at);
  const size_t bad = BadNumber(d.sItemText, nNumbers, problem);
  if (bad != std::string::npos) d.nAt = at + bad;
  if (d.nItem == nItemOutlineColor && !d.sItemText.empty() && d.sItemText[0] == '(')
    problem += "; with no outline the item stays empty, as in ';;('";
  if (d.nItem == nItemLineWidth && !d.sItemText.empty() && d.sItemText[0] == '(')
    problem += "; an outline colour is followed by its line width";
}

}  // namespace

std::optional<CDiagnosis> DiagnoseParameters(const std::string& sParams) {
  // The command sees the text up to its first NUL.
  const std::string text(sParams.c_str());
  const CReading reading = Read(text);
  if (reading.bAccepted) return std::nullopt;
  CDiagnosis d;
  d.nItem = reading.nItem;
  d.sItemName = aItemForms[d.nItem].szName;
  d.sExpected = aItemForms[d.nItem].szExpected;
  std::string problem;
  Explain(text, reading, d, problem);
  const bool bBracket = d.nItem == nItemOpen || d.nItem == nItemClose;
  d.sMessage = "item " + std::to_string(d.nItem) + " (" + (bBracket ? "'" + d.sItemName + "'" : d.sItemName) +
               ") \"" + Shown(d.sItemText) + "\": expected " + d.sExpected + (problem.empty() ? "" : "; " + problem);
  return d;
}

namespace {

size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsWhite(text[first])) ++first;
  while (last > first && IsWhite(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// For a name followed by its numbers after a blank or a comma instead of a
// ';' ("SlantUp 0.5"), the item as it was meant ("SlantUp;0.5"); empty for
// any other name.
std::string NameWithItsNumbers(const CEffectFactory& factory, const std::string& name) {
  for (const auto& row : factory.m_aEffects) {
    const std::string key = row.m_Key;
    if (name.size() <= key.size() + 1 || name.compare(0, key.size(), key) != 0) continue;
    const char after = name[key.size()];
    const std::string numbers = Trimmed(name.substr(key.size() + 1));
    if ((IsWhite(after) || after == ',') && !numbers.empty()) return key + ";" + numbers;
  }
  return "";
}

// The effect name that name most likely meant: the same letters in another
// case or with blanks around them, or one a slip or two away; empty when none
// is near.
std::string NearestName(const CEffectFactory& factory, const std::string& name) {
  const std::string wanted = Lower(Trimmed(name));
  std::string best;
  size_t nBest = 3;
  for (const auto& row : factory.m_aEffects) {
    const std::string candidate = row.m_Key;
    const size_t n = Distance(Lower(candidate), wanted);
    if (n < nBest && n < candidate.size() / 2) {
      best = candidate;
      nBest = n;
    }
  }
  return best;
}

bool IsEffectName(const CEffectFactory& factory, const std::string& name) {
  for (const auto& row : factory.m_aEffects)
    if (name == row.m_Key) return true;
  return false;
}

}  // namespace

// The empty name asks for the plain effect on purpose (the gallery shows it
// so), so it draws no warning.
std::optional<std::string> EffectNameWarning(const std::string& sParams) {
  const std::string text(sParams.c_str());
  const CReading reading = Read(text);
  if (!reading.bAccepted) return std::nullopt;
  const std::string name = ItemAt(text, reading.anItemAt[nItemEffectName]);
  const CEffectFactory factory;
  if (name.empty() || IsEffectName(factory, name)) return std::nullopt;
  const std::string lead = "'" + Shown(name) + "' is not an effect name";
  const std::string parameters = Trimmed(ItemAt(text, reading.anItemAt[nItemEffectParameters]));
  const char direction = AsciiLower(name[0]);
  if ((direction == 'h' || direction == 'v') && IsEffectName(factory, parameters))
    return lead + "; did you mean ')" + direction + ";" + parameters + "'? A direction goes right after the ')'" +
           (direction == name[0] ? "" : ", in lower case") + ". Drawing the plain effect.";
  const std::string meant = NameWithItsNumbers(factory, name);
  if (!meant.empty())
    return lead + "; did you mean '" + meant + "'? The effect's numbers follow its name after a ';'. " +
           "Drawing the plain effect.";
  const std::string nearest = NearestName(factory, name);
  if (!nearest.empty()) return lead + "; did you mean '" + nearest + "'? Drawing the plain effect.";
  std::string names;
  for (const auto& row : factory.m_aEffects) names += std::string(names.empty() ? "" : ", ") + row.m_Key;
  return lead + " (the names are " + names + "). Drawing the plain effect.";
}

std::optional<CParameterSummary> SummarizeParameters(const std::string& sParams) {
  CTokenParamStream stream(sParams);
  CFontFXParams params;
  const bool bAccepted = params.ReadFrom(stream);
  if (!bAccepted) return std::nullopt;
  CParameterSummary summary;
  summary.dWidth = params.m_pEffect->Width();
  summary.dHeight = params.m_pEffect->Height();
  summary.nSizeAt = params.m_anItemAt[nItemSize];
  summary.nColors = params.m_Colors.GetCount();
  summary.bOutline = params.m_bOutline;
  summary.adOutline[0] = params.m_OutlineColor.red;
  summary.adOutline[1] = params.m_OutlineColor.green;
  summary.adOutline[2] = params.m_OutlineColor.blue;
  summary.dLineWidth = params.m_dLineWidth;
  return summary;
}
