#ifndef PATHTEST_INPUT_PARAM_H
#define PATHTEST_INPUT_PARAM_H

// The command's input: the string operand taken off the host's operand stack,
// and the parameters read from it.

#include "base/arrays.h"
#include "base/color.h"
#include <string>

#include "pathtest/host.h"

class CEffect;

// Room for one token and its terminator.
constexpr unsigned int nTokenSize = 1024;

// Pops the command's string operand into a private copy and hands it out as
// ';'-separated tokens and single characters.
class CTokenParamStream {
public:
  explicit CTokenParamStream(HOST* pHOST);
  // A stream over a text given directly, read as the operand's copy is read,
  // for what explains a string without a host; Create is not called.
  explicit CTokenParamStream(const std::string& text);
  ~CTokenParamStream();
  CTokenParamStream(const CTokenParamStream&) = delete;
  CTokenParamStream& operator=(const CTokenParamStream&) = delete;

  // nResultOK with the operand popped into the copy; nResultNoOperand for an
  // empty stack; the host's own code (after popping the operand) when
  // GetOperand fails.
  int Create();
  // The next token into a buffer of nTokenSize characters. A longer token is
  // cut to nTokenSize - 1 characters, the rest of it skipped, and the stream
  // remembers it (Overflowed) so that the reader can reject the string.
  CTokenParamStream& operator>>(char* token);
  // The next character that is not white space; NUL at the end.
  CTokenParamStream& operator>>(char& ch);
  // Skips white space and shows the next character without taking it.
  char Peek();
  bool IsOK() const;
  bool Overflowed() const { return m_bOverflow; }
  // How far the cursor stands from the start of the text; 0 before Create.
  unsigned int Offset() const { return m_pCurrent ? static_cast<unsigned int>(m_pCurrent - m_pBuffer) : 0; }

  HOST* m_pHOST;
  char* m_pBuffer;
  char* m_pCurrent;
  HOSTHANDLE m_hString;  // 0 until GetOperand writes it
  bool m_bOverflow;
};

// The gradient directions, the values of CFontFXParams::m_nDirection.
constexpr int nDirectionNone = 0;
constexpr int nDirectionHorizontal = 1;
constexpr int nDirectionVertical = 2;

// Reads three numbers, red, green and blue, from *cursor into color.
bool ReadColor(char** cursor, CColor& color);

// The items of the parameter string, numbered in the order they are read.
enum EParamItem {
  nItemNone,  // before the first
  nItemSize,
  nItemOutlineColor,
  nItemLineWidth,
  nItemOpen,  // the '(' before the fill colours
  nItemFillColors,
  nItemClose,  // the ')' after them
  nItemDirection,
  nItemEffectName,
  nItemEffectParameters,
  nParamItems
};

// Everything the command needs apart from the host's path.
class CFontFXParams {
public:
  CFontFXParams();
  ~CFontFXParams();
  CFontFXParams(const CFontFXParams&) = delete;
  CFontFXParams& operator=(const CFontFXParams&) = delete;

  // Reads the whole parameter string; false when it is rejected.
  bool ReadFrom(CTokenParamStream& stream);

  CEffect* m_pEffect;
  bool m_bOutline;
  CColor m_OutlineColor;
  double m_dLineWidth;
  CArray<CColor> m_Colors;
  int m_nDirection;  // nDirectionNone, nDirectionHorizontal or nDirectionVertical

  // Where the reading stands, so that a rejected string can be shown in
  // place: the item being read (after a failed ReadFrom the one that failed)
  // and the offset in the text at which each item read so far begins, past
  // its leading white space (for the fill colours, the last one read).
  int m_nItem;
  unsigned int m_anItemAt[nParamItems];
};

#endif
