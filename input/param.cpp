// The command's input: the token stream that takes the string operand off
// the host's operand stack into a copy of its own, and the reader that turns
// the text of that copy into the command's parameters.
//
// The parameter string is a run of ';'-separated tokens:
//
//   width height ; [red green blue ; line-width] ; ( colour ; ... ) [h|v] ;
//   effect-name ; effect-parameters
//
// where every colour is three numbers, red, green and blue, and empty colour
// tokens are skipped. The '(' and ')' around the colour list are read as
// single characters, so a ')' ends the list only where it begins a token.
// Text after the effect's parameters is ignored.
//
// The stream's preconditions guard against misuse by the program itself
// (reading before a successful Create, a second Create); no input reaches
// them, so they stop the process instead of failing a run.

#include "input/param.h"

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/c_locale.h"
#include "base/numbers.h"
#include "effects/effect.h"
#include "effects/factory.h"

namespace {

// The terminator is not white space, so the cursor never passes it.
void SkipWhite(char*& cursor) {
  while (*cursor != '\0' && IsWhite(*cursor)) ++cursor;
}

// The gradient direction letters: a letter's position plus one is the
// direction.
const char szDirections[] = "hv";
static_assert(nDirectionHorizontal == 1 && nDirectionVertical == 2,
              "the directions follow the order of their letters");

// The direction that a non-empty direction token names by its first
// character, compared exactly; nDirectionNone for any other character.
int DirectionOf(const char* token) {
  const char* pLetter = std::strchr(szDirections, token[0]);
  return pLetter ? static_cast<int>(pLetter - szDirections) + 1 : nDirectionNone;
}

}  // namespace

// The copy is made by Create, which reports a failing host through its
// result rather than from a constructor.
CTokenParamStream::CTokenParamStream(HOST* pHOST)
    : m_pHOST(pHOST), m_pBuffer(0), m_pCurrent(0), m_hString(0), m_bOverflow(false) {}

CTokenParamStream::CTokenParamStream(const std::string& text)
    : m_pHOST(0), m_pBuffer(static_cast<char*>(std::calloc(text.size() + 1, 1))), m_pCurrent(0), m_hString(0),
      m_bOverflow(false) {
  if (!m_pBuffer) throw std::bad_alloc();
  std::memcpy(m_pBuffer, text.data(), text.size());
  m_pCurrent = m_pBuffer;
}

// The host is told nothing: its operand left the stack in Create.
CTokenParamStream::~CTokenParamStream() {
  std::free(m_pBuffer);
}

// Only GetOperand's result is looked at: a host that writes nothing through
// the other calls leaves the zeroes below, which read as an empty stack or an
// empty string.
int CTokenParamStream::Create() {
  assert(m_pHOST && (m_pBuffer == 0));

  int count = 0;
  m_pHOST->OperandCount(&count);
  // Nothing to take: the stack stays as it was.
  if (count < 1) return PATHTEST_RESULT_NO_OPERAND;

  // The top operand, the one that PopOperands(1) removes.
  const int code = m_pHOST->GetOperand(count - 1, &m_hString);
  if (code != PATHTEST_RESULT_OK) {
    // The operand goes even when the host cannot hand it out, and the
    // host's own code becomes the command's result.
    m_pHOST->PopOperands(1);
    return code;
  }

  int length = 0;
  m_pHOST->StringLength(m_hString, &length);
  // A negative length from the host gives an empty copy, not a wild
  // allocation.
  if (length < 0) length = 0;
  // Zeroed first, so the copy is terminated whatever the host writes within
  // the length it is given; the length it reports back is not needed.
  // calloc hands out a large block fresh from the system already zeroed
  // and leaves it untouched, so a host that claims a huge length costs only
  // what its GetString writes. An allocation failure passes out of here
  // before anything is popped.
  m_pBuffer = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
  if (!m_pBuffer) throw std::bad_alloc();
  int written = 0;
  m_pHOST->GetString(m_hString, m_pBuffer, length, &written);
  m_pCurrent = m_pBuffer;

  // The operand leaves the stack only once its text is safe in the copy.
  m_pHOST->PopOperands(1);
  return PATHTEST_RESULT_OK;
}

// A token runs from its first character that is not white space to the next
// ';' or the end of the text; inner and trailing white space stay in it, and
// two ';' in a row, or the end of the text, give an empty token. The caller's
// buffer holds nTokenSize characters: a longer token is cut to
// nTokenSize - 1 of them, the rest of it is skipped up to its ';', and the
// stream remembers the loss (Overflowed) so that the reader rejects the
// string instead of reading a token it never saw whole. Nothing is ever
// written past the caller's buffer.
CTokenParamStream& CTokenParamStream::operator>>(char* token) {
  assert(m_pBuffer && m_pCurrent);
  SkipWhite(m_pCurrent);
  // Room for nTokenSize - 1 characters and the terminator.
  char* pOut = token;
  char* const pLast = token + nTokenSize - 1;
  while (*m_pCurrent != '\0' && *m_pCurrent != ';') {
    if (pOut < pLast) {
      *pOut++ = *m_pCurrent;
    } else {
      // No room left: the rest of the token is only passed over.
      m_bOverflow = true;
    }
    ++m_pCurrent;
  }
  *pOut = '\0';
  // Exactly one ';' ends the token; a second one begins an empty token. At
  // the end of the text the cursor stays on the terminator and every further
  // token is empty.
  if (*m_pCurrent == ';') ++m_pCurrent;
  return *this;
}

// The next character that is not white space, taken off the text. A ';'
// gets no special treatment here: it comes back like any other character,
// which is how the reader takes the '(' and ')' around the colour list. At
// the end of the text NUL comes back every time and the cursor stays on the
// terminator, so an exhausted stream stays exhausted and the reader learns
// from the NUL that the text has ended.
CTokenParamStream& CTokenParamStream::operator>>(char& ch) {
  assert(m_pBuffer && m_pCurrent);
  SkipWhite(m_pCurrent);
  ch = *m_pCurrent;
  if (ch != '\0') ++m_pCurrent;
  return *this;
}

// IsOK does not skip white space: text holding only white space still counts
// as unread.
bool CTokenParamStream::IsOK() const {
  return m_pBuffer && m_pCurrent && *m_pCurrent != '\0';
}

// The white space passed over is consumed; only the character stays, so a
// Peek followed by operator>>(char&) yields the same character twice.
char CTokenParamStream::Peek() {
  assert(m_pBuffer && m_pCurrent);
  SkipWhite(m_pCurrent);
  return *m_pCurrent;
}

// All three numbers are read and stored before any of them is tested.
bool ReadColor(char** cursor, CColor& color) {
  color.red = StrToD(cursor);
  color.green = StrToD(cursor);
  color.blue = StrToD(cursor);
  return IsUsable(color.red) && IsUsable(color.green) && IsUsable(color.blue);
}

CFontFXParams::CFontFXParams()
    : m_pEffect(0),
      m_bOutline(false),
      m_OutlineColor(0),
      m_dLineWidth(0.1),
      m_Colors(3, 3),
      m_nDirection(nDirectionNone),
      m_nItem(nItemNone),
      m_anItemAt() {}

CFontFXParams::~CFontFXParams() {
  delete m_pEffect;
}

namespace {

// Notes that the reader has come to item, whose first character is the
// next one that is not white space.
void Reach(CFontFXParams& params, EParamItem item, CTokenParamStream& stream) {
  stream.Peek();
  params.m_nItem = item;
  params.m_anItemAt[item] = stream.Offset();
}

// The next token; false when it was cut, since a token cut short would be
// read as something it is not.
bool ReadToken(CTokenParamStream& stream, char* token) {
  stream >> token;
  return !stream.Overflowed();
}

}  // namespace

// Each failure returns at once and leaves what was stored so far; the
// command throws the whole object away then.
bool CFontFXParams::ReadFrom(CTokenParamStream& stream) {
  char token[nTokenSize];
  char* cursor = token;

  Reach(*this, nItemSize, stream);
  if (!ReadToken(stream, token)) return false;
  const double width = StrToD(&cursor);
  const double height = StrToD(&cursor);
  if (!IsUsable(width) || !IsUsable(height)) return false;

  Reach(*this, nItemOutlineColor, stream);
  if (!ReadToken(stream, token)) return false;
  m_bOutline = token[0] != '\0';
  if (m_bOutline) {
    cursor = token;
    if (!ReadColor(&cursor, m_OutlineColor)) return false;
    // A given outline always brings its own width.
    Reach(*this, nItemLineWidth, stream);
    if (!ReadToken(stream, token)) return false;
    cursor = token;
    m_dLineWidth = StrToD(&cursor);
    if (!IsUsable(m_dLineWidth)) return false;
  }

  char ch = '\0';
  Reach(*this, nItemOpen, stream);
  stream >> ch;
  if (ch != '(') return false;
  // Only a ')' that begins a token ends the list.
  while (stream.IsOK() && stream.Peek() != ')') {
    Reach(*this, nItemFillColors, stream);
    if (!ReadToken(stream, token)) return false;
    if (token[0] == '\0') continue;
    CColor color;
    cursor = token;
    if (!ReadColor(&cursor, color)) return false;
    // Doubling the storage whenever it is full keeps the copying of a long
    // list in proportion to its length.
    if (m_Colors.GetCount() == m_Colors.m_nMaxSize) m_Colors.Resize(2 * m_Colors.GetCount(), 0);
    m_Colors.Add(color);
  }
  // The ')', or NUL when the text ended inside the list; either way the
  // string must go on.
  Reach(*this, nItemClose, stream);
  stream >> ch;
  if (!stream.IsOK()) return false;

  Reach(*this, nItemDirection, stream);
  if (!ReadToken(stream, token)) return false;
  if (token[0] != '\0') {
    m_nDirection = DirectionOf(token);
    if (m_nDirection == nDirectionNone) return false;
  }

  Reach(*this, nItemEffectName, stream);
  if (!ReadToken(stream, token)) return false;
  CEffectFactory factory;
  m_pEffect = factory.GetEffect(token);
  if (!m_pEffect) return false;
  m_pEffect->SetSize(width, height);

  Reach(*this, nItemEffectParameters, stream);
  if (!ReadToken(stream, token)) return false;
  return m_pEffect->ReadFrom(token);
}
