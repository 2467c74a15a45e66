/*
 * Turns CSS text into rules and finds, for an XML element, the declaration blocks whose selectors
 * match it. Read cuts a sheet into selectors and bodies, ReadSelector and ReadDeclarations parse
 * the two halves, and each rule is filed under one key of its last compound. Matches gathers the
 * rules filed under the element's name, id and classes, tests them from right to left and returns
 * their blocks weakest first. Sheets read one after another share one rule list, so the order of
 * the Read calls decides ties, and one step counter bounds the matching for all elements together.
 * The remaining functions rewrite numbers and transforms into forms SVG takes.
 */
#include "artwork/css.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "artwork/lengths.h"
#include "base/shortest_number.h"
#include "artwork/value_text.h"

namespace {

using Node = rapidxml_ns::xml_node<char>*;

// Bytes from 0x80 up count as name characters, so a UTF-8 name passes whole; the cast is needed
// because char may be signed. A backslash is not one, so a selector with a CSS escape is refused.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
std::string WithoutComments(std::string_view css) {
  std::string kept;
  for (std::size_t i = 0; i < css.size();) {
    const std::size_t open = css.find("/*", i);
    kept.append(css.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
    // Without a further comment the rest has just been kept whole. A comment that is never closed
    // takes everything after it along, as i then goes to the end.
    if (open == std::string_view::npos) break;
    const std::size_t close = css.find("*/", open + 2);
    i = close == std::string_view::npos ? css.size() : close + 2;
  }
  return kept;
}

// Where text splits at the separator outside quotes and brackets.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  // The parts are views into text, which must outlive them. Quotes and brackets keep a data: URL
  // in one piece: the ';' in url(data:image/png;base64,...) stands at depth 1 and splits nothing.
  std::vector<std::string_view> parts;
  int depth = 0;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      // Skips the character after a backslash, so that an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == separator && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // What follows the last separator is a part even when empty: "a;" gives "a" and "", and an empty
  // text gives one empty part. Callers have to expect empty parts.
  parts.push_back(text.substr(start));
  return parts;
}

// One compound selector ("rect.a[x]:first-child") and how it stands to the
// one before it.
struct CCompound {
  char combinator = 0;  // ' ', '>', '+', '~'; 0 for the first
  std::string type;     // empty: any
  std::vector<std::string> ids, classes;
  struct CAttribute {
    std::string name;
    char op = 0;  // 0: present; '=', '~', '|', '^', '$', '*'
    std::string value;
  };
  std::vector<CAttribute> attributes;
  // Bits, as one compound may ask for several of these at once; :only-child is nFirst and nLast
  // together.
  enum : unsigned { nFirst = 1, nLast = 2, nRoot = 4, nEmpty = 8 };
  unsigned structure = 0;
};

struct CSelector {
  std::vector<CCompound> parts;
  int specificity = 0;  // ids, then classes, attributes and pseudo-classes, then names, 100 of each
};

// Read keeps a rule only for ok. One that is never is valid CSS that no element here can match,
// and is dropped without a word; skipped is dropped with a warning made from why.
enum class ERead { ok, never, skipped };

// Reads a selector; what it cannot take it names in why.
ERead ReadSelector(std::string_view text, CSelector& selector, std::string& why) {
  text = Trimmed(text);
  if (text.empty()) {
    why = "an empty selector";
    return ERead::skipped;
  }
  if (text.size() > nMaxSelectorBytes) {
    why = "selectors longer than " + std::to_string(nMaxSelectorBytes) + " bytes";
    return ERead::skipped;
  }
  std::size_t i = 0;
  // Takes the name at i and moves i past it; empty, with i unmoved, when no name character stands
  // there.
  auto name = [&] {
    const std::size_t start = i;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    return std::string(text.substr(start, i - start));
  };
  int ids = 0, classes = 0, types = 0;
  bool bNever = false;
  char combinator = 0;
  bool bOpen = false;  // a compound is being read
  while (i < text.size()) {
    const char c = text[i];
    // Blanks around '>', '+' or '~' belong to that combinator, and only blanks alone mean
    // descendant: "a > b" gives '>' once, not ' ' and then '>'. As the text is trimmed, a blank
    // cannot be the first or last thing read here.
    if (IsValueBlank(c) || c == '>' || c == '+' || c == '~') {
      while (i < text.size() && IsValueBlank(text[i])) ++i;
      char given = ' ';
      if (i < text.size() && (text[i] == '>' || text[i] == '+' || text[i] == '~')) {
        given = text[i++];
        while (i < text.size() && IsValueBlank(text[i])) ++i;
      }
      // Also reached by two combinators in a row, as in "a > > b", since the first closed the
      // compound.
      if (!bOpen) {
        why = "selectors that begin with a combinator";
        return ERead::skipped;
      }
      combinator = given;
      bOpen = false;
      continue;
    }
    if (!bOpen) {
      // Matching recurses once for each compound, so this limit bounds its recursion too.
      if (selector.parts.size() >= nMaxSelectorCompounds) {
        why = "selectors of more than " + std::to_string(nMaxSelectorCompounds) + " parts";
        return ERead::skipped;
      }
      selector.parts.emplace_back();
      // The combinator is kept with the compound to its right, since matching starts from the
      // right and needs it there to find the next element to test.
      selector.parts.back().combinator = selector.parts.size() == 1 ? 0 : combinator;
      combinator = 0;
      bOpen = true;
      // Leaves type empty, which matches any name, and adds nothing to the specificity.
      if (c == '*') {
        ++i;
        continue;
      }
      if (IsNameChar(c)) {
        selector.parts.back().type = name();
        ++types;
        continue;
      }
    }
    CCompound& part = selector.parts.back();
    ++i;
    if (c == '#' || c == '.') {
      const std::string value = name();
      if (value.empty()) {
        why = std::string("'") + c + "' without a name";
        return ERead::skipped;
      }
      (c == '#' ? part.ids : part.classes).push_back(value);
      ++(c == '#' ? ids : classes);
    } else if (c == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string_view::npos) {
        why = "an attribute selector without its ']'";
        return ERead::skipped;
      }
      std::string_view inside = Trimmed(text.substr(i, close - i));
      i = close + 1;
      // '?' as op marks a test that cannot be taken. It is refused below, so no stored test
      // carries it and AttributeMatches need not know it.
      CCompound::CAttribute test;
      std::size_t n = 0;
      while (n < inside.size() && IsNameChar(inside[n])) ++n;
      test.name = std::string(inside.substr(0, n));
      inside = Trimmed(inside.substr(n));
      if (!inside.empty()) {
        // The two-character operators: "~=v" gives op '~' and leaves "v". The character after the
        // first must be '=', so a namespaced [x|href] is refused rather than read as '|'.
        if (inside[0] != '=' && inside.size() > 1 && inside[1] == '=' && std::string_view("~|^$*").find(inside[0]) != std::string_view::npos) {
          test.op = inside[0];
          inside.remove_prefix(2);
        } else if (inside[0] == '=') {
          test.op = '=';
          inside.remove_prefix(1);
        } else {
          test.op = '?';
        }
        inside = Trimmed(inside);
        // A quoted value may hold any characters between its quotes; an unquoted one must be made
        // of name characters.
        if (!inside.empty() && (inside[0] == '"' || inside[0] == '\'') && inside.size() >= 2 &&
            inside.back() == inside[0])
          inside = inside.substr(1, inside.size() - 2);
        else if (std::any_of(inside.begin(), inside.end(), [](char k) { return !IsNameChar(k); }))
          test.op = '?';
        test.value = std::string(inside);
      }
      if (test.name.empty() || test.op == '?') {
        why = "attribute selectors other than [a], [a=v], [a~=v], [a|=v], [a^=v], [a$=v] and [a*=v]";
        return ERead::skipped;
      }
      part.attributes.push_back(test);
      ++classes;
    } else if (c == ':') {
      const bool bElement = i < text.size() && text[i] == ':';
      if (bElement) ++i;
      const std::string pseudo = AsciiLower(name());
      const bool bCall = i < text.size() && text[i] == '(';
      if (bCall) {
        why = "the pseudo-class :" + pseudo.substr(0, 40) + "()";
        return ERead::skipped;
      }
      if (bElement || pseudo == "before" || pseudo == "after" || pseudo == "first-line" || pseudo == "first-letter") {
        // Reading goes on, so a part further along that is not supported still makes the whole
        // selector skipped, with its warning.
        bNever = true;  // no element is a pseudo-element
      } else if (!bCall && (pseudo == "first-child" || pseudo == "last-child" || pseudo == "only-child" ||
                            pseudo == "root" || pseudo == "empty")) {
        part.structure |= pseudo == "first-child"   ? CCompound::nFirst
                          : pseudo == "last-child"  ? CCompound::nLast
                          : pseudo == "only-child"  ? CCompound::nFirst | CCompound::nLast
                          : pseudo == "root"        ? CCompound::nRoot
                                                    : CCompound::nEmpty;
      } else if (!bCall && (pseudo == "hover" || pseudo == "active" || pseudo == "focus" || pseudo == "visited" ||
                            pseudo == "focus-within" || pseudo == "focus-visible" || pseudo == "target")) {
        bNever = true;  // nobody points at a picture
      } else {
        why = "the pseudo-class :" + pseudo.substr(0, 40);
        return ERead::skipped;
      }
      ++classes;
    } else {
      why = std::string("selectors with '") + c + "'";
      return ERead::skipped;
    }
  }
  if (!bOpen) {
    why = "selectors that end with a combinator";
    return ERead::skipped;
  }
  // Two decimal digits for each kind: "rect.a[x]:first-child" has one name and three of the class
  // kind and comes to 301, "#a rect" to 10001. The caps keep a kind from spilling into the next:
  // 99 classes and 99 names make 9999, still below one id.
  selector.specificity = std::min(ids, 99) * 10000 + std::min(classes, 99) * 100 + std::min(types, 99);
  return bNever ? ERead::never : ERead::ok;
}

std::string_view Value(rapidxml_ns::xml_attribute<char>* a) { return {a->value(), a->value_size()}; }

// Null means the attribute is absent, which [a] has to tell from one present with an empty value.
rapidxml_ns::xml_attribute<char>* Attribute(Node node, std::string_view name) {
  for (auto* a = node->first_attribute(); a; a = a->next_attribute())
    if (std::string_view(a->name(), a->name_size()) == name) return a;
  return nullptr;
}

// Compares whole words between blanks: "ab c" has the word "c" but not "a".
bool HasWord(std::string_view list, std::string_view word) {
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && IsValueBlank(list[i])) ++i;
    const std::size_t start = i;
    while (i < list.size() && !IsValueBlank(list[i])) ++i;
    if (i > start && list.substr(start, i - start) == word) return true;
  }
  return false;
}

// The outermost element's parent is the document node, not an element, so it gets null; :root and
// the ancestor walks rely on that.
Node Parent(Node node) {
  Node parent = node->parent();
  return parent && parent->type() == rapidxml_ns::node_element ? parent : nullptr;
}
// Text and comments between elements are stepped over, so '+' and :first-child see elements only.
Node Previous(Node node) {
  for (Node n = node->previous_sibling(); n; n = n->previous_sibling())
    if (n->type() == rapidxml_ns::node_element) return n;
  return nullptr;
}
Node Next(Node node) {
  for (Node n = node->next_sibling(); n; n = n->next_sibling())
    if (n->type() == rapidxml_ns::node_element) return n;
  return nullptr;
}

bool AttributeMatches(Node node, const CCompound::CAttribute& test) {
  rapidxml_ns::xml_attribute<char>* a = Attribute(node, test.name);
  if (!a) return false;
  const std::string_view v = Value(a), want = test.value;
  // An empty wanted value is turned down for '~', '^', '$' and '*'; as a prefix, suffix or
  // substring it would otherwise match whatever the attribute holds.
  switch (test.op) {
    case 0: return true;
    case '=': return v == want;
    case '~': return !want.empty() && HasWord(v, want);
    // The value itself or the value followed by '-': "en" takes "en" and "en-GB" but not
    // "english".
    case '|': return v == want || (v.size() > want.size() && v.substr(0, want.size()) == want && v[want.size()] == '-');
    case '^': return !want.empty() && v.substr(0, want.size()) == want;
    case '$': return !want.empty() && v.size() >= want.size() && v.substr(v.size() - want.size()) == want;
    default: return !want.empty() && v.find(want) != std::string_view::npos;
  }
}

bool CompoundMatches(const CCompound& part, Node node) {
  // Goes by the local name, so a namespace prefix on the element makes no difference.
  if (!part.type.empty() && std::string_view(node->local_name(), node->local_name_size()) != part.type) return false;
  for (const std::string& id : part.ids) {
    rapidxml_ns::xml_attribute<char>* a = Attribute(node, "id");
    if (!a || Value(a) != id) return false;
  }
  if (!part.classes.empty()) {
    rapidxml_ns::xml_attribute<char>* a = Attribute(node, "class");
    if (!a) return false;
    for (const std::string& c : part.classes)
      if (!HasWord(Value(a), c)) return false;
  }
  for (const CCompound::CAttribute& test : part.attributes)
    if (!AttributeMatches(node, test)) return false;
  // The outermost element has no parent element and so is neither a first nor a last child here.
  if ((part.structure & CCompound::nFirst) && (!Parent(node) || Previous(node))) return false;
  if ((part.structure & CCompound::nLast) && (!Parent(node) || Next(node))) return false;
  if ((part.structure & CCompound::nRoot) && Parent(node)) return false;
  // Comments inside the element do not count, but any text of at least one character does, blanks
  // included.
  if (part.structure & CCompound::nEmpty)
    for (Node child = node->first_node(); child; child = child->next_sibling())
      if (child->type() == rapidxml_ns::node_element ||
          ((child->type() == rapidxml_ns::node_data || child->type() == rapidxml_ns::node_cdata) &&
           child->value_size() > 0))
        return false;
  return true;
}

// One selector of a rule's list. order rises over all the sheets read and settles equal
// specificities; block is an index into the blocks, which the selectors of one list share.
struct CRule {
  CSelector selector;
  std::size_t order;
  std::size_t block;
};


bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits with the decimal point after the first point of them: before
// them, with zeros, when point is 0 or less, and after zeros added when past
// them.
std::string Shifted(const std::string& digits, int point) {
  if (point <= 0) return "0." + std::string(std::size_t(-point), '0') + digits;
  if (point >= int(digits.size())) return digits + std::string(std::size_t(point) - digits.size(), '0');
  return digits.substr(0, std::size_t(point)) + "." + digits.substr(std::size_t(point));
}

// Past this the exponent is left to stand: no length or opacity needs it,
// and writing it out would multiply a document's size.
constexpr int nMostPlainExponent = 40;

}  // namespace

struct CStyleSheets::CData {
  std::vector<CRule> rules;
  std::vector<std::vector<CCssDeclaration>> blocks;
  // The rules by the id, class or name their last part asks for (the
  // first of these it has), and those that ask for none of them.
  std::unordered_map<std::string, std::vector<std::size_t>> byId, byClass, byType;
  std::vector<std::size_t> any;
  std::set<std::string> notes;
  // Counts over the object's whole life, not for each element, and is mutable because matching is
  // const.
  mutable std::size_t steps = 0;

  void Step() const {
    if (++steps > nMaxSelectorSteps)
      throw CSelectorLimit("matching the style sheets' selectors takes more than " + std::to_string(nMaxSelectorSteps) +
                           " steps, the most the reader takes");
  }

  // Tests parts[i] on node, then parts 0 to i - 1 on the elements its combinator leads to. ' ' and
  // '~' must try every candidate, as the nearest fit may fail further left; that is why steps are
  // counted. For "x a a b" on a b below 100 nested a elements and no x, it takes 1 + 100 + 4950 +
  // 161700 = 166751 calls.
  bool Matches(const CSelector& s, std::size_t i, Node node) const {
    Step();
    const CCompound& part = s.parts[i];
    if (!CompoundMatches(part, node)) return false;
    if (i == 0) return true;
    switch (part.combinator) {
      case '>': {
        const Node parent = Parent(node);
        return parent && Matches(s, i - 1, parent);
      }
      case '+': {
        const Node previous = Previous(node);
        return previous && Matches(s, i - 1, previous);
      }
      case '~':
        for (Node n = Previous(node); n; n = Previous(n))
          if (Matches(s, i - 1, n)) return true;
        return false;
      default:
        for (Node n = Parent(node); n; n = Parent(n))
          if (Matches(s, i - 1, n)) return true;
        return false;
    }
  }
};

CStyleSheets::CStyleSheets() : m_pData(new CData) {}
CStyleSheets::~CStyleSheets() = default;

// Goes by the rules kept: sheets of nothing but at-rules and refused selectors leave this true.
bool CStyleSheets::Empty() const { return m_pData->rules.empty(); }

// May be called for several sheets; each adds to the rules before it, and at equal specificity the
// later one wins.
void CStyleSheets::Read(std::string_view text, const std::function<void(const std::string&)>& note) {
  CData& d = *m_pData;
  const std::string css = WithoutComments(text);
  std::size_t i = 0;
  while (i < css.size()) {
    const std::size_t brace = css.find_first_of("{;", i);
    if (brace == std::string::npos) break;
    const std::string_view head = Trimmed(std::string_view(css).substr(i, brace - i));
    if (css[brace] == ';') {  // an at-rule such as @import, never followed
      // Other text that ends in ';' outside a block is passed over without a warning.
      if (!head.empty() && head[0] == '@')
        note("style sheet at-rules (" + std::string(head.substr(0, head.find_first_of(" \t\r\n"))).substr(0, 40) +
             ") are not applied");
      i = brace + 1;
      continue;
    }
    std::size_t end = brace + 1;
    // Counts nested braces, so that an at-rule's block goes as a whole: in "@media
    // print{a{x:1}b{y:2}}" depth returns to 0 only at the last brace, and the rules inside are not
    // taken for rules of the sheet.
    for (int depth = 1; end < css.size() && depth > 0; ++end) depth += css[end] == '{' ? 1 : css[end] == '}' ? -1 : 0;
    const std::string_view body = std::string_view(css).substr(brace + 1, end - brace - 2);
    i = end;
    if (!head.empty() && head[0] == '@') {
      note("style sheet at-rules (" + std::string(head.substr(0, head.find_first_of(" \t\r\n"))).substr(0, 40) +
           ") are not applied");
      continue;
    }
    bool bBlock = false;
    // Each selector of the list becomes a rule with a specificity of its own, as CSS weighs them
    // one by one.
    for (std::string_view text : Split(head, ',')) {
      // Counts the rules of all sheets together, so once it is reached a further sheet adds none
      // either.
      if (d.rules.size() >= nMaxStyleRules) {
        note("a style sheet past " + std::to_string(nMaxStyleRules) + " rules: the rest are not applied");
        return;
      }
      CRule rule;
      std::string why;
      const ERead read = ReadSelector(text, rule.selector, why);
      if (read == ERead::skipped) note("style sheet rules with " + why + " are not applied");
      if (read != ERead::ok) continue;
      // The body is parsed only once a selector of the list is kept, and once for all of them.
      // Matches relies on the shared index to return the block a single time.
      if (!bBlock) d.blocks.push_back(ReadDeclarations(body));
      bBlock = true;
      rule.order = d.rules.size();
      rule.block = d.blocks.size() - 1;
      // An element must satisfy the last compound, so a key from it is enough to find the rule.
      // Each rule is filed in one place only, id before class before name, which keeps it from
      // turning up twice among the candidates. last points into rule, so rule is moved only after
      // this.
      const CCompound& last = rule.selector.parts.back();
      const std::size_t index = d.rules.size();
      if (!last.ids.empty()) d.byId[last.ids[0]].push_back(index);
      else if (!last.classes.empty()) d.byClass[last.classes[0]].push_back(index);
      else if (!last.type.empty()) d.byType[last.type].push_back(index);
      else d.any.push_back(index);
      d.rules.push_back(std::move(rule));
    }
  }
}

// Weakest first, so that applying the blocks in turn lets the stronger override; bImportant plays
// no part in this order and is left to the caller. The pointers lead into this object's blocks,
// which a later Read may move. CSelectorLimit passes through to the caller.
std::vector<const std::vector<CCssDeclaration>*> CStyleSheets::Matches(Node element) const {
  const CData& d = *m_pData;
  std::vector<std::size_t> candidates = d.any;
  auto add = [&](const std::unordered_map<std::string, std::vector<std::size_t>>& index, std::string_view key) {
    const auto found = index.find(std::string(key));
    if (found != index.end()) candidates.insert(candidates.end(), found->second.begin(), found->second.end());
  };
  add(d.byType, std::string_view(element->local_name(), element->local_name_size()));
  if (rapidxml_ns::xml_attribute<char>* id = Attribute(element, "id")) add(d.byId, Value(id));
  if (rapidxml_ns::xml_attribute<char>* classes = Attribute(element, "class")) {
    // A class named twice, as in class="a a", must not add its rules twice, as each test costs
    // steps.
    std::set<std::string_view> seen;
    const std::string_view list = Value(classes);
    std::size_t i = 0;
    while (i < list.size()) {
      while (i < list.size() && IsValueBlank(list[i])) ++i;
      const std::size_t start = i;
      while (i < list.size() && !IsValueBlank(list[i])) ++i;
      if (i > start && seen.insert(list.substr(start, i - start)).second) add(d.byClass, list.substr(start, i - start));
    }
  }
  std::vector<const CRule*> matches;
  for (const std::size_t index : candidates) {
    const CRule& rule = d.rules[index];
    if (d.Matches(rule.selector, rule.selector.parts.size() - 1, element)) matches.push_back(&rule);
  }
  // No two rules share an order, so the result is fixed although std::sort is not stable.
  std::sort(matches.begin(), matches.end(), [](const CRule* a, const CRule* b) {
    return a->selector.specificity < b->selector.specificity ||
           (a->selector.specificity == b->selector.specificity && a->order < b->order);
  });
  // Each block once, where the last of its selectors stands.
  std::vector<const std::vector<CCssDeclaration>*> blocks;
  // Goes from the strongest match down and keeps the first sight of a block. With "a, #b {X}" and
  // ".c {Y}" on an a element of id b and class c, the matches are X at 1, Y at 100 and X at 10000;
  // this collects X, Y, and the reversal gives Y, X.
  std::set<std::size_t> seen;
  for (auto match = matches.rbegin(); match != matches.rend(); ++match)
    if (seen.insert((*match)->block).second) blocks.push_back(&d.blocks[(*match)->block]);
  std::reverse(blocks.begin(), blocks.end());
  return blocks;
}

// Repeated properties are all kept, in their order; items without a colon or with a malformed
// property name are dropped without a warning.
std::vector<CCssDeclaration> ReadDeclarations(std::string_view text) {
  const std::string css = WithoutComments(text);
  std::vector<CCssDeclaration> declarations;
  for (std::string_view item : Split(css, ';')) {
    // The first colon, as the value may hold more of them, as a URL does.
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    CCssDeclaration declaration;
    declaration.property = AsciiLower(Trimmed(item.substr(0, colon)));
    std::string_view value = Trimmed(item.substr(colon + 1));
    // Blanks around the '!' are allowed: "red ! important" gives "red" and the flag. With any
    // other word after it, the '!' stays in the value.
    const std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos && AsciiLower(Trimmed(value.substr(bang + 1))) == "important") {
      declaration.bImportant = true;
      value = Trimmed(value.substr(0, bang));
    }
    if (declaration.property.empty() ||
        !std::all_of(declaration.property.begin(), declaration.property.end(), IsNameChar))
      continue;
    declaration.value = WithoutExponents(value);
    declarations.push_back(std::move(declaration));
  }
  return declarations;
}

// Rewrites only a list of numbers, each with an optional unit, between blanks and commas. Anything
// else returns the whole value as given, even where a number before it had an exponent: "1e2 auto"
// stays as it is, and so does a colour such as "#1e3".
std::string WithoutExponents(std::string_view value) {
  std::string plain;
  bool bChanged = false;
  const auto digits = [&](std::size_t& at) {
    const std::size_t start = at;
    while (at < value.size() && IsDigit(value[at])) ++at;
    return std::string(value.substr(start, at - start));
  };
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%'; };
  for (std::size_t at = 0; at < value.size();) {
    if (IsValueBlank(value[at]) || value[at] == ',') {
      plain += value[at++];
      continue;
    }
    const std::size_t start = at;
    if (value[at] == '+' || value[at] == '-') ++at;
    const std::string whole = digits(at);
    std::string fraction;
    if (at < value.size() && value[at] == '.') fraction = digits(++at);
    if (whole.empty() && fraction.empty()) return std::string(value);
    std::string number(value.substr(start, at - start));
    // An exponent only where digits follow its 'e': "2em" is 2 and a unit.
    if (at < value.size() && (value[at] == 'e' || value[at] == 'E')) {
      std::size_t end = at + 1;
      const bool bNegative = end < value.size() && value[end] == '-';
      if (end < value.size() && (value[end] == '+' || value[end] == '-')) ++end;
      const std::string exponent = digits(end);
      if (!exponent.empty()) {
        // The length is tested first, so std::stoi sees two digits at most and cannot overflow.
        if (exponent.size() > 2 || std::stoi(exponent) > nMostPlainExponent) return std::string(value);
        const int shift = (bNegative ? -1 : 1) * std::stoi(exponent);
        // The point moves within the digits: "1.5e2" has digits "15" and its point at 1 + 2 = 3,
        // giving "150"; "25e-3" has it at 2 - 3 = -1, giving "0.025". A minus is put back, a plus
        // dropped.
        number = (value[start] == '-' ? "-" : "") + Shifted(whole + fraction, int(whole.size()) + shift);
        // Only here does at pass the exponent; for "2em" it still stands at the 'e', and the unit
        // is read from there.
        at = end;
        bChanged = true;
      }
    }
    plain += number;
    while (at < value.size() && letter(value[at])) plain += value[at++];
    // A number and its unit must end at a blank, a comma or the end of the value.
    if (at < value.size() && !IsValueBlank(value[at]) && value[at] != ',') return std::string(value);
  }
  return bChanged ? plain : std::string(value);
}

// Writes neither bImportant nor any trace of it, so a caller that needs the flag must use it
// before joining.
std::string DeclarationText(const std::vector<CCssDeclaration>& declarations) {
  std::string text;
  for (const CCssDeclaration& d : declarations) text += d.property + ":" + d.value + ";";
  return text;
}

// All or nothing by its result: false for an empty text, "none", or any function, unit or argument
// count it does not take. svg may then already hold the functions before the refused one, so use
// it only on true.
bool CssTransformToSvg(std::string_view css, std::string& svg) {
  svg.clear();
  std::string_view rest = Trimmed(css);
  while (!rest.empty()) {
    std::size_t n = 0;
    while (n < rest.size() && (IsNameChar(rest[n]))) ++n;
    const std::string function = AsciiLower(rest.substr(0, n));
    rest = Trimmed(rest.substr(n));
    if (function.empty() || rest.empty() || rest[0] != '(') return false;
    const std::size_t close = rest.find(')');
    if (close == std::string_view::npos) return false;
    std::vector<double> numbers;
    // A test of the beginning, so rotatex or rotate3d pass as angles too; they are refused further
    // down, where no branch takes them.
    bool bAngle = function.rfind("rotate", 0) == 0 || function.rfind("skew", 0) == 0;
    for (std::string_view argument : Split(rest.substr(1, close - 1), ',')) {
      argument = Trimmed(argument);
      double value = 0;
      if (!ReadSvgNumber(argument, value)) return false;
      // ReadSvgNumber has moved argument past the number, so what is left is the unit.
      const std::string unit = AsciiLower(Trimmed(argument));
      const double pi = 3.14159265358979323846;
      // SVG takes bare degrees, so other units are converted: 0.25turn and 100grad both become 90.
      // Only a zero may go without a unit.
      if (bAngle) {
        if (unit == "rad") value *= 180 / pi;
        else if (unit == "grad") value *= 0.9;
        else if (unit == "turn") value *= 360;
        else if (unit != "deg" && !(unit.empty() && value == 0)) return false;
      } else if (!(unit.empty() || (unit == "px" && function.rfind("scale", 0) != 0))) {
        return false;
      }
      numbers.push_back(value);
    }
    rest = Trimmed(rest.substr(close + 1));
    // Fills in the second argument where it may be left out: translate(5px) becomes "translate(5
    // 0)", but scale(2) repeats its first and becomes "scale(2 2)".
    auto number = [&](std::size_t i, double otherwise) { return i < numbers.size() ? numbers[i] : otherwise; };
    auto text = [](double v) { return ShortestNumber(v); };
    const std::size_t count = numbers.size();
    std::string item;
    if (function == "translate" && (count == 1 || count == 2))
      item = "translate(" + text(numbers[0]) + " " + text(number(1, 0)) + ")";
    else if (function == "translatex" && count == 1) item = "translate(" + text(numbers[0]) + " 0)";
    else if (function == "translatey" && count == 1) item = "translate(0 " + text(numbers[0]) + ")";
    else if (function == "scale" && (count == 1 || count == 2))
      item = "scale(" + text(numbers[0]) + " " + text(number(1, numbers[0])) + ")";
    else if (function == "scalex" && count == 1) item = "scale(" + text(numbers[0]) + " 1)";
    else if (function == "scaley" && count == 1) item = "scale(1 " + text(numbers[0]) + ")";
    else if (function == "rotate" && count == 1) item = "rotate(" + text(numbers[0]) + ")";
    else if (function == "skewx" && count == 1) item = "skewX(" + text(numbers[0]) + ")";
    else if (function == "skewy" && count == 1) item = "skewY(" + text(numbers[0]) + ")";
    else if (function == "skew" && (count == 1 || count == 2)) {
      // SVG has no skew of two angles, so it is written as a matrix: the second angle's tangent is
      // b, how y grows with x, and the first's is c, how x grows with y. skew(45deg) gives b = 0
      // and c of about 1.
      const double degree = 3.14159265358979323846 / 180;
      item = "matrix(1 " + text(std::tan(number(1, 0) * degree)) + " " + text(std::tan(numbers[0] * degree)) + " 1 0 0)";
    } else if (function == "matrix" && count == 6) {
      item = "matrix(";
      for (std::size_t i = 0; i < 6; ++i) item += (i ? " " : "") + text(numbers[i]);
      item += ")";
    } else {
      return false;
    }
    svg += (svg.empty() ? "" : " ") + item;
  }
  return !svg.empty();
}
