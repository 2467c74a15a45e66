#ifndef PATHTEST_ARTWORK_GRADIENT_H
#define PATHTEST_ARTWORK_GRADIENT_H

// Linear and radial gradients read from their elements (through the hrefs
// that give them their attributes and stops), and how a bend moves one.

#include <rapidxml_ns/rapidxml_ns.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "artwork/artwork.h"
#include "render/pathreader.h"

using CXmlNode = rapidxml_ns::xml_node<char> const*;

// A property of an element as its style= gives it (style sheets have been
// written into it), or else as its attribute does; empty when neither.
std::string ElementProperty(CXmlNode element, std::string_view name);

// A shape's bounding box in its own user space.
struct CBox {
  double left, top, width, height;
};

// The gradient elements of one document, read once each.
class CGradientReader {
public:
  using CNote = std::function<void(const std::string&)>;
  using CTransformReader = std::function<bool(const std::string&, CArtworkMatrix&)>;

  // ids: every element of the document by id; note: where warnings go;
  // readTransform: how a gradientTransform is read.
  CGradientReader(const std::map<std::string, CXmlNode>& ids, CNote note, CTransformReader readTransform)
      : m_Ids(ids), m_Note(std::move(note)), m_ReadTransform(std::move(readTransform)) {}

  // Whether the element is a gradient.
  static bool IsGradient(CXmlNode element);

  // The paint that the gradient element gives a shape of the box that ctm
  // takes to the artwork's user space, percentages in user space being of
  // the viewport's size: the gradient, one colour (a gradient of one stop,
  // or of no length), or none (of no stops, or an empty box in a gradient
  // that the box sizes). The paint's opacity is left as it was.
  void Paint(CXmlNode gradient, const CBox& box, const CArtworkMatrix& ctm, double viewportWidth,
             double viewportHeight, CArtworkPaint& paint);

private:
  CXmlNode Referenced(CXmlNode element) const;
  // The attribute as the element or the first of the gradients it refers
  // to that has it gives it.
  std::string Inherited(CXmlNode element, const char* name) const;
  std::shared_ptr<const std::vector<CArtworkStop>> Stops(CXmlNode element);

  const std::map<std::string, CXmlNode>& m_Ids;
  CNote m_Note;
  CTransformReader m_ReadTransform;
  std::map<CXmlNode, std::shared_ptr<const std::vector<CArtworkStop>>> m_Stops;
};

// Three points that fix where a gradient lies: its origin and a step along
// each of its two axes, taken to the artwork's user space by its matrix.
std::array<CPathPoint, 3> GradientFrame(const CArtworkGradient& gradient);

// The gradient with its matrix made to take its frame to the three points
// given, the frame as a bend has moved it: the bend is followed as the
// affine map that agrees with it at those points.
CArtworkGradient MovedGradient(const CArtworkGradient& gradient, const std::array<CPathPoint, 3>& to);

// The linear map that takes the steps from a to b and from a to c, each of
// length step, along x and y; false when there is no step.
bool FrameMap(const std::array<CPathPoint, 3>& frame, double step, CArtworkMatrix& map);

#endif
