#pragma once

#include "hostmodel/hostform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Where one control of a form stands: its class, the control that holds it
// (empty for the form itself) and its place and size in twips, the place
// counted from the form's top left corner.
struct ControlShape
{
    std::string name;
    int index = -1; // the element number, -1 for a control that is no array element
    std::string className;
    std::string container;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The structure of a form as the host built it, recorded beside its defaults
// so that a later version of the form is recognised.
struct FormShape
{
    std::vector<ControlShape> controls;

    const ControlShape *find(std::string_view name, int index) const;
    // True when both hold the same controls (name, element, class and
    // container), in any order; places and sizes are not compared.
    bool sameStructure(const FormShape &other) const;
};

// How much of a control's shape is read: its structure alone (name, element,
// class, container; no property is read) or its place and size too.
enum class ShapeDetail { Structure, Places };

// The shape of every control of the form, in control order. Taken from the
// form as the host built it, which holds no control created at run time.
FormShape formShapeOf(HostForm &form, ShapeDetail detail = ShapeDetail::Places);

// A hash of the form's structure (each control's name, element, class and
// container, in control order): what a load compares with the one recorded
// in the shape file.
std::uint64_t structureHash(HostForm &form);
std::uint64_t structureHash(const FormShape &shape);
// The hash the shape file's first line records; none for another file.
std::optional<std::uint64_t> recordedStructureHash(std::string_view shapeFile);

// The shape as a text file of CR LF lines, and read back. Reading fails
// (nullopt) on a file that is not such a text; unknown lines are passed over.
std::string writeFormShape(const FormShape &shape);
std::optional<FormShape> readFormShape(std::string_view bytes);

// The file that keeps the shape recorded with a defaults file: beside it,
// with ".shape" added to its name.
std::string formShapeFileOf(std::string_view defaultsFile);

} // namespace morvane
