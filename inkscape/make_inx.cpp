// Writes the Inkscape extension's descriptions: pathtest_envelope.inx from
// the effect table, a page for each named effect with its parameters, their
// ranges and defaults, so that the dialog offers what the command reads, and
// a page for a whole string; and pathtest_remove.inx, the menu entry that
// restores what the envelope bent. Both run the one script.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "explain/effect_table.h"
#include "explain/utf8_text.h"
#include "hosts/subdivide.h"

namespace {

std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The end of a description: where it sits in the menu and the script that
// does its work.
std::string MenuEntry(const char* szTip) {
  return std::string("  <effect>\n"
                     "    <object-type>all</object-type>\n"
                     "    <effects-menu>\n"
                     "      <submenu name=\"pathtest\"/>\n"
                     "    </effects-menu>\n"
                     "    <menu-tip>") +
         szTip +
         "</menu-tip>\n"
         "  </effect>\n"
         "  <script>\n"
         "    <command location=\"inx\" interpreter=\"python\">pathtest_envelope.py</command>\n"
         "  </script>\n"
         "</inkscape-extension>\n";
}

bool Write(const char* szPath, const std::string& text) {
  std::ofstream out(szPath, std::ios::binary);
  out << text;
  out.close();
  if (out) return true;
  std::cerr << "make_inx: cannot write " << szPath << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_inx ENVELOPE.inx REMOVE.inx\n";
    return 2;
  }
  std::ostringstream inx;
  inx << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<inkscape-extension xmlns=\"http://www.inkscape.org/namespace/inkscape/extension\">\n"
         "  <name>Envelope</name>\n"
         "  <id>org.pathtest.envelope</id>\n"
         "  <param name=\"effect\" type=\"notebook\">\n";
  for (const CEffectInfo& effect : EffectTable()) {
    if (effect.sName.empty()) continue;  // the plain effect bends nothing
    inx << "    <page name=\"" << effect.sName << "\" gui-text=\"" << effect.sName << "\">\n"
        << "      <label>" << XmlEscaped(effect.sSummary) << "</label>\n";
    for (const CEffectParameter& p : effect.aParameters)
      inx << "      <param name=\"" << effect.sName << "_" << p.sName << "\" type=\"float\" min=\"" << Number(p.dMin)
          << "\" max=\"" << Number(p.dMax) << "\" precision=\"2\" appearance=\"full\" gui-text=\"" << p.sName
          << "\" gui-description=\"" << XmlEscaped(p.sMeaning) << "\">" << Number(p.dDefault) << "</param>\n";
    inx << "    </page>\n";
  }
  // Inkscape cannot fill a dialog from the object it opens on, so the string
  // an object keeps is what an empty field on this page means.
  inx << "    <page name=\"string\" gui-text=\"String\">\n"
         "      <label>A whole parameter string, the box being the selection's bounds and each shape keeping its "
         "own paint (so no fill colours), as in 1 1;;();ChevronUp;0.6 0.5. Left empty: the string the selected "
         "objects were bent by, bent again from their original paths.</label>\n"
         "      <param name=\"params\" type=\"string\" gui-text=\"String\" gui-description=\"Empty: the "
         "string the selection keeps\"></param>\n"
         "    </page>\n"
         "  </param>\n"
         "  <param name=\"flatness\" type=\"float\" min=\"0\" max=\"100\" precision=\"2\" "
         "gui-text=\"Follow the bend within\" gui-description=\"Split each segment where the bend takes it further "
         "than this from a straight or curved piece, in the document's units, so that straight edges bend too; 0 "
         "keeps the paths as they are\">" << Number(dDefaultFlatness) << "</param>\n"
         "  <param name=\"subdivide\" type=\"float\" min=\"0\" max=\"10000\" precision=\"1\" "
         "gui-text=\"Or subdivide into pieces at most\" gui-description=\"Split every segment into pieces at most "
         "this long instead, in the document's units, whatever the bend; 0 follows the bend\">0"
         "</param>\n"
      << MenuEntry("Bend the selected objects together through an envelope; bent again, from their original paths");
  const std::string remove =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<inkscape-extension xmlns=\"http://www.inkscape.org/namespace/inkscape/extension\">\n"
      "  <name>Remove envelope</name>\n"
      "  <id>org.pathtest.envelope.remove</id>\n"
      "  <param name=\"action\" type=\"string\" gui-hidden=\"true\">remove</param>\n" +
      MenuEntry("Give the selected bent objects their original paths back");
  if (!Write(argv[1], inx.str()) || !Write(argv[2], remove)) return 1;
  return 0;
}
