/*
 * Registers the view's button reference as the field "_button".
 */
#include "kit/Views/Ui/ButtonView.h"

#include "engine/scene/ComponentRegistry.h"

namespace Tessel::Scripts::Views::Ui {

void ButtonView::DescribeFields(engine::FieldList<ButtonView>& f) {
    f.Add("_button", &ButtonView::_button);
}

}  // namespace Tessel::Scripts::Views::Ui
