/*
 * Prunes a parsed SVG tree in place, walking down from the root and detaching what must not be
 * drawn. Each SVG child is tested against the language list first, and only a child that stays has
 * its radii settled and its own children visited. The root itself is never tested. The language
 * list comes from the environment in a separate call, so a caller can pass any other list.
 */
#include "artwork/structure.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/lengths.h"
#include "artwork/value_text.h"

namespace {

using Node = rapidxml_ns::xml_node<char>*;

std::string_view Name(Node node) { return {node->local_name(), node->local_name_size()}; }

// An element without a namespace counts as SVG, so documents that leave out the xmlns declaration
// are settled too.
bool IsSvg(Node node) {
  return node->namespace_uri_size() == 0 ||
         std::string_view(node->namespace_uri(), node->namespace_uri_size()) == "http://www.w3.org/2000/svg";
}

rapidxml_ns::xml_attribute<char>* Attribute(Node node, std::string_view name) {
  for (auto* a = node->first_attribute(); a; a = a->next_attribute())
    if (std::string_view(a->local_name(), a->local_name_size()) == name &&
        (a->namespace_uri_size() == 0 ||
         std::string_view(a->namespace_uri(), a->namespace_uri_size()) == "http://www.w3.org/2000/svg"))
      return a;
  return nullptr;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The shorter tag is the longer one or its start before a '-'.
bool LanguagesMatch(std::string_view a, std::string_view b) {
  // With the shorter tag in a, the test works both ways: "en" matches "en-GB", but not "eng",
  // whose third character is not '-'.
  if (a.size() > b.size()) std::swap(a, b);
  // Without this an empty tag would match a language that begins with '-'.
  if (a.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return a.size() == b.size() || b[a.size()] == '-';
}

bool ConditionsPass(Node node, const std::vector<std::string>& languages) {
  if (Attribute(node, "requiredExtensions")) return false;
  // An empty attribute value yields one empty tag, which matches nothing, so the element fails.
  if (const auto* system = Attribute(node, "systemLanguage")) {
    std::string_view list(system->value(), system->value_size());
    bool bMatch = false;
    while (!bMatch) {
      const std::size_t comma = list.find(',');
      const std::string_view tag = Trimmed(list.substr(0, comma));
      for (const std::string& language : languages) bMatch = bMatch || LanguagesMatch(tag, language);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
    if (!bMatch) return false;
  }
  return true;
}

void LeaveOutAutoRadii(Node rect) {
  for (const char* name : {"rx", "ry"}) {
    auto* radius = Attribute(rect, name);
    if (!radius) continue;
    double value = 0;
    std::string_view unit;
    const std::string_view text(radius->value(), radius->value_size());
    if (Trimmed(text) == "auto" || (ReadSvgLength(text, value, unit) && value < 0)) rect->remove_attribute(radius);
  }
}

void Settle(Node node, const std::vector<std::string>& languages) {
  // The children are gathered first because removing a node unlinks it from the sibling chain the
  // loop would be following.
  std::vector<Node> children;
  for (Node child = node->first_node(); child; child = child->next_sibling())
    if (child->type() == rapidxml_ns::node_element) children.push_back(child);
  const bool bSwitch = IsSvg(node) && Name(node) == "switch";
  bool bChosen = false;
  for (Node child : children) {
    if (!IsSvg(child)) continue;
    const bool bDescriptive = Name(child) == "title" || Name(child) == "desc" || Name(child) == "metadata";
    // Descriptive children stay, and do not use up a switch's one choice.
    if (bDescriptive) continue;
    if (!ConditionsPass(child, languages) || (bSwitch && bChosen)) {
      node->remove_node(child);
      continue;
    }
    bChosen = true;
    if (Name(child) == "rect") LeaveOutAutoRadii(child);
    Settle(child, languages);
  }
}

}  // namespace

std::vector<std::string> UserLanguages() {
  std::string list;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) {
      list = value;
      break;
    }
  std::vector<std::string> languages;
  std::size_t start = 0;
  // The last tag ends at list.size(), which puts start one past it and ends the loop;
  // "en_GB.UTF-8:de" gives "en-GB" and "de".
  while (start <= list.size()) {
    const std::size_t colon = std::min(list.find(':', start), list.size());
    std::string tag = list.substr(start, colon - start);
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '_', '-');
    if (!tag.empty() && tag != "C" && tag != "POSIX") languages.push_back(tag);
    start = colon + 1;
  }
  return languages;
}

void SettleStructure(rapidxml_ns::xml_node<char>* root, const std::vector<std::string>& languages) {
  Settle(root, languages);
}
