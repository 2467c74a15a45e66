// The distortion maps the points of every effect it knows without asking the
// effect point by point. These tests hold that way against the plain one,
// GetX and GetY through their virtual calls, call by call and bit by bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "effects/factory.h"
#include "effects/slant.h"
#include "render/twist.h"
#include "tests/support/forwarding_effect.h"
#include "tests/support/host_fixture.h"

namespace {

// Every name the factory knows, and the identity's.
std::vector<const char*> Names() {
  std::vector<const char*> names;
  for (const auto& row : CEffectFactory().m_aEffects) names.push_back(row.m_Key);
  names.push_back("");
  return names;
}

const double dInf = std::numeric_limits<double>::infinity();
const double dNaN = std::numeric_limits<double>::quiet_NaN();
const double aSpecial[] = {dNaN, -dNaN, dInf, -dInf, 0.0, -0.0, 5e-324, -4e-310, 1e300, -1e300};

class CRandomPath {
public:
  explicit CRandomPath(unsigned seed) : m_Rng(seed) {}

  // Mostly ordinary numbers, so that most paths have bounds; now and then a
  // special one.
  double Coordinate() {
    const unsigned k = m_Rng() % 40;
    if (k < 3) return aSpecial[m_Rng() % (sizeof aSpecial / sizeof *aSpecial)];
    if (k < 6) return double(int(m_Rng() % 21) - 10);  // exact ties on the bounds
    return std::uniform_real_distribution<double>(-500, 500)(m_Rng);
  }

  double Parameter() {
    const unsigned k = m_Rng() % 8;
    if (k == 0) return 0;
    if (k == 1) return 1;
    if (k == 2) return aSpecial[4 + m_Rng() % 6];  // finite: the effect must accept it
    return std::uniform_real_distribution<double>(-0.5, 1.5)(m_Rng);
  }

  double Size() {
    const unsigned k = m_Rng() % 6;
    if (k == 0) return 0;
    if (k == 1) return -std::uniform_real_distribution<double>(1, 300)(m_Rng);
    return std::uniform_real_distribution<double>(1, 1000)(m_Rng);
  }

  std::vector<HOSTPATH> Path() {
    static const char szLetters[] = "mmllll1122cccch?";
    const int n = int(m_Rng() % 40);
    std::vector<HOSTPATH> path;
    for (int i = 0; i < n; ++i) path.push_back(MakeElement(szLetters[m_Rng() % 16], Coordinate(), Coordinate()));
    return path;
  }

  unsigned Next() { return unsigned(m_Rng()); }

private:
  std::mt19937 m_Rng;
};

std::unique_ptr<CEffect> MakeEffect(const char* name, double width, double height, double p1, double p2) {
  std::unique_ptr<CEffect> effect(CEffectFactory().GetEffect(name));
  effect->SetSize(width, height);
  char token[80];
  std::snprintf(token, sizeof token, "%.17g %.17g", p1, p2);
  EXPECT_TRUE(effect->ReadFrom(token)) << name << " refused \"" << token << "\"";
  return effect;
}

std::uint64_t Bits(double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return std::isnan(d) ? bits & ~(std::uint64_t(1) << 63) : bits;
}

// The calls of one distortion, each with the raw bits of its arguments (the
// sign of a NaN left out).
std::vector<std::string> Distort(CRecordingHost& host, const std::vector<HOSTPATH>& path, double cx, double cy,
                                 CEffect& effect) {
  host.ClearLog();
  host.SetPath(path);
  host.SetCurrentPoint(cx, cy);
  TwistPath(host.Record(), effect);
  std::vector<std::string> calls;
  for (const CHostCall& call : host.Calls()) {
    std::string text = call.name;
    for (double a : call.args) {
      char bits[24];
      std::snprintf(bits, sizeof bits, " %016llx", static_cast<unsigned long long>(Bits(a)));
      text += bits;
    }
    calls.push_back(text);
  }
  return calls;
}

}  // namespace

using MappingDispatch = HostTest;

TEST(KnownMappings, EveryEffectTheFactoryMakesIsMappedWithoutVirtualCalls) {
  for (const char* name : Names()) {
    const std::unique_ptr<CEffect> effect(CEffectFactory().GetEffect(name));
    const CEffect& made = *effect;
    EXPECT_TRUE(CKnownMappings::MappingOf(made))
        << "\"" << name << "\" makes a " << typeid(made).name()
        << ", which the known mappings beside the factory lack: it bends through its virtual calls";
  }
  CDefaultEffect identity;
  CForwardingEffect forwarding(identity);
  EXPECT_FALSE(CKnownMappings::MappingOf(forwarding)) << "a class derived from CEffect elsewhere counts as known";
}

TEST_F(MappingDispatch, EveryKnownEffectMapsBitForBitAsItsVirtualCallsDo) {
  CRandomPath random(20261222);
  for (const char* name : Names()) {
    for (int trial = 0; trial < 300; ++trial) {
      const double p1 = random.Parameter();
      const double p2 = random.Parameter();
      const double width = random.Size();
      const double height = random.Size();
      const std::vector<HOSTPATH> path = random.Path();
      const double cx = random.Coordinate();
      const double cy = random.Coordinate();

      std::unique_ptr<CEffect> inner = MakeEffect(name, width, height, p1, p2);
      CForwardingEffect forwarding(*inner);
      const std::vector<std::string> virtualCalls = Distort(host, path, cx, cy, forwarding);
      std::unique_ptr<CEffect> effect = MakeEffect(name, width, height, p1, p2);
      ASSERT_EQ(Distort(host, path, cx, cy, *effect), virtualCalls)
          << "\"" << name << "\" trial " << trial << ", parameters " << p1 << " " << p2 << ", box " << width
          << " x " << height << ", current point " << cx << ", " << cy << ", " << path.size() << " elements";
    }
  }
}

TEST_F(MappingDispatch, BoxesWithoutExtentAndEdgeParametersAgreeToo) {
  // The cases a random draw meets rarely: every effect with p2 at 0 and 1
  // (a turn, apex or ramp at an edge), zero and negative boxes, and a path
  // whose points lie on one line, beyond the bounds and at the extremes.
  const std::vector<HOSTPATH> aPaths[] = {
      {MakeElement('m', 0, 0), MakeElement('l', 10, 5), MakeElement('1', -3, 7), MakeElement('2', 12, -1),
       MakeElement('c', 30, 20), MakeElement('h'), MakeElement('c', -40, 9)},
      {MakeElement('m', 5, 0), MakeElement('l', 5, 10), MakeElement('c', 9, 3)},
      {MakeElement('m', 0, 2), MakeElement('l', 10, 2), MakeElement('c', 20, 7)},
      {MakeElement('m', 1e300, -1e300), MakeElement('l', -1e300, 1e300), MakeElement('l', 5e-324, -0.0)},
  };
  const double aParameters[][2] = {{0.25, 0}, {0.25, 1}, {0, 0}, {1, 1}, {-0.0, 0.5}};
  const double aBoxes[][2] = {{0, 0}, {-200, 80}, {200, -80}, {0, 80}};
  for (const char* name : Names())
    for (const auto& pair : aParameters)
      for (const auto& box : aBoxes)
        for (const std::vector<HOSTPATH>& path : aPaths) {
          std::unique_ptr<CEffect> effect = MakeEffect(name, box[0], box[1], pair[0], pair[1]);
          const std::vector<std::string> direct = Distort(host, path, 100, 200, *effect);
          std::unique_ptr<CEffect> inner = MakeEffect(name, box[0], box[1], pair[0], pair[1]);
          CForwardingEffect forwarding(*inner);
          EXPECT_EQ(direct, Distort(host, path, 100, 200, forwarding))
              << "\"" << name << "\" with " << pair[0] << " " << pair[1] << " in " << box[0] << " x " << box[1];
        }
}

TEST_F(MappingDispatch, PathsAroundTheBlockLengthAgreeInEveryLane) {
  // The distortion maps points ahead in blocks of 64, four at a time, and
  // looks for an overflow only in a block where one happened.
  // Lengths about the block's bounds, with the special values stepping
  // through every lane, the points left over after the last whole lanes
  // among them. With nFromEnd the specials
  // stand only on curve ends and closes, which leave the bounds finite, and
  // the last (1) or the last but one (2) point is 1e300, which
  // overflows in a box 1e10 wide and must stop the run exactly there: in
  // any lane, in a point left over, past the first block.
  const int aLengths[] = {0, 1, 2, 3, 5, 6, 7, 63, 64, 65, 66, 67, 127, 128, 129, 130, 131, 200};
  const char szLetters[] = "ml12cl12chl?";
  const std::size_t nSpecial = sizeof aSpecial / sizeof *aSpecial;
  for (const char* name : Names())
    for (int length : aLengths)
      for (int nFromEnd : {0, 1, 2}) {
        const bool bFiniteBounds = nFromEnd > 0;
        std::vector<HOSTPATH> path;
        for (int j = 0; j < length; ++j) {
          const char cmd = szLetters[j % (sizeof szLetters - 1)];
          double x = 3.5 * j - 40;
          double y = 17.0 * (j % 9) - 60;
          if (j % 5 == 2 && (!bFiniteBounds || cmd == 'c' || cmd == 'h')) {
            x = aSpecial[(j / 5) % nSpecial];
            y = aSpecial[(j / 5 + 3) % nSpecial];
          } else if (bFiniteBounds && j == length - nFromEnd) {
            x = 1e300;
          }
          path.push_back(MakeElement(cmd, x, y));
        }
        for (const auto& box : {std::pair(900.0, 70.0), std::pair(1e10, 70.0), std::pair(-30.0, 0.0)}) {
          std::unique_ptr<CEffect> effect = MakeEffect(name, box.first, box.second, 0.3, 0.6);
          const std::vector<std::string> direct = Distort(host, path, 10, 20, *effect);
          std::unique_ptr<CEffect> inner = MakeEffect(name, box.first, box.second, 0.3, 0.6);
          CForwardingEffect forwarding(*inner);
          EXPECT_EQ(direct, Distort(host, path, 10, 20, forwarding))
              << "\"" << name << "\" on " << length << " elements" << (bFiniteBounds ? " with finite bounds" : "")
              << ", 1e300 at " << nFromEnd << " from the end, in " << box.first << " x " << box.second;
        }
      }
}

TEST_F(MappingDispatch, ASubclassOverridingTheMappingIsAskedPointByPoint) {
  // Derived from a class the distortion knows, but not that class.
  class CLevelSlant : public CSlantEffect {
  public:
    CLevelSlant() : CSlantEffect(true) {}
    double GetY(double, double) override { return 7; }
  };
  CLevelSlant effect;
  effect.SetSize(200, 80);
  char token[] = "0.5";
  ASSERT_TRUE(effect.ReadFrom(token));
  host.SetPath({MakeElement('m', 0, 0), MakeElement('l', 10, 5), MakeElement('l', 10, 0)});
  host.SetCurrentPoint(0, 5);
  TwistPath(pHOST, effect);
  const std::vector<std::string> calls = host.CallTexts();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 4, calls.end()),
            (std::vector<std::string>{"MoveTo(0, 7)", "LineTo(200, 7)", "LineTo(200, 7)"}));
}
