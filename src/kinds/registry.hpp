// The registry of list kinds: every kind of kinds/registry.def, in its order, which is the
// order detection tries them.
#pragma once

#include <span>
#include <string_view>

#include "kinds/list_format.hpp"
#include "kinds/list_kind.hpp"

namespace kestrol {

#define KESTROL_KIND(identifier, description) extern const ListKind description;
#include "kinds/registry.def"
#undef KESTROL_KIND

// Every kind, in the registry's order: the kind of ListFormat value n stands at n - 1.
std::span<const ListKind* const> Kinds();

// The description of a kind. None has one that proves nothing, names no header, reads no
// section line, shows no label, measures every size as 0 and types no board command.
const ListKind& KindOf(ListFormat format);

// The identifier of a registered kind; None for a description the registry does not list.
ListFormat FormatOf(const ListKind& kind);

// The kind whose name is `name` ("BBBS", "Maximus"), compared exactly; None when no kind is so
// named.
ListFormat FormatNamed(std::string_view name);

}  // namespace kestrol
