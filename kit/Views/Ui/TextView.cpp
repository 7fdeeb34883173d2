/*
 * Registers the label reference as the field "_text".
 */
#include "kit/Views/Ui/TextView.h"

#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views::Ui {

void TextView::DescribeFields(engine::FieldList<TextView>& f) {
    f.Add("_text", &TextView::_text);
}

}  // namespace Tessel::Scripts::Views::Ui
