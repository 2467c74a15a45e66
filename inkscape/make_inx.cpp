// Writes the Inkscape extension's description, pathtest_envelope.inx, from
// the effect table: a page for each named effect with its
// parameters, their ranges and defaults, so that the dialog offers what the
// command reads.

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_inx OUTPUT.inx\n";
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
  inx << "  </param>\n"
         "  <param name=\"flatness\" type=\"float\" min=\"0\" max=\"100\" precision=\"2\" "
         "gui-text=\"Follow the bend within\" gui-description=\"Split each segment where the bend takes it further "
         "than this from a straight or curved piece, in the document's units, so that straight edges bend too; 0 "
         "keeps the paths as they are\">" << Number(dDefaultFlatness) << "</param>\n"
         "  <param name=\"subdivide\" type=\"float\" min=\"0\" max=\"10000\" precision=\"1\" "
         "gui-text=\"Or subdivide into pieces at most\" gui-description=\"Split every segment into pieces at most "
         "this long instead, in the document's units, whatever the bend; 0 follows the bend\">0"
         "</param>\n"
         "  <effect>\n"
         "    <object-type>all</object-type>\n"
         "    <effects-menu>\n"
         "      <submenu name=\"pathtest\"/>\n"
         "    </effects-menu>\n"
         "    <menu-tip>Bend the selected objects together through an envelope</menu-tip>\n"
         "  </effect>\n"
         "  <script>\n"
         "    <command location=\"inx\" interpreter=\"python\">pathtest_envelope.py</command>\n"
         "  </script>\n"
         "</inkscape-extension>\n";
  std::ofstream out(argv[1], std::ios::binary);
  out << inx.str();
  out.close();
  if (!out) {
    std::cerr << "make_inx: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
