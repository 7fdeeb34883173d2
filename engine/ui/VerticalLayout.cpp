/*
 * Places children by writing their anchors, size and anchored position, in one pass with a running
 * offset y measured down from the parent's top edge. A single ApplyLayout call reads the parent's
 * width once, then handles each child in sibling order. Nothing is remembered between calls, so a
 * changed field or child shows only after the next call.
 */
#include "engine/ui/VerticalLayout.h"

#include "engine/scene/ComponentRegistry.h"

// The numbers follow the declaration order of ChildAlignment; reordering the enumerators means
// changing them here too.
ENGINE_ENUM_NAMES(engine::VerticalLayout::ChildAlignment, {"UpperLeft", 0}, {"UpperCenter", 1},
                  {"UpperRight", 2})

namespace engine {

void VerticalLayout::DescribeFields(FieldList<VerticalLayout>& f) {
    f.Add("spacing", &VerticalLayout::spacing)
        .Add("paddingLeft", &VerticalLayout::paddingLeft)
        .Add("paddingRight", &VerticalLayout::paddingRight)
        .Add("paddingTop", &VerticalLayout::paddingTop)
        .Add("paddingBottom", &VerticalLayout::paddingBottom)
        .Add("controlChildWidth", &VerticalLayout::controlChildWidth)
        .Add("childAlignment", &VerticalLayout::childAlignment);
}

void VerticalLayout::ApplyLayout() {
    UiRect* self = sceneObject().uiRect();
    if (!self) return;
    float width = self->rect().width;
    float y = paddingTop;
    for (Transform* t : transform().children()) {
        UiRect* c = t->asUiRect();
        // A skipped child adds neither height nor spacing, so the next one closes the gap.
        if (!c || !t->sceneObject().activeSelf()) continue;
        Vector2 pivot = c->pivot();
        float h = c->sizeDelta().y;
        float x;
        if (controlChildWidth) {
            c->SetAnchors({0, 1}, {1, 1});
            c->SetSizeDelta({-(paddingLeft + paddingRight), h});
            // With stretched anchors the offset counts from the pivot's share of the parent's
            // width. Paddings 10 and 30 with pivot 0.5 give -10: in a parent 200 wide the pivot
            // lands at 90 and the child spans 10 to 170.
            x = paddingLeft - pivot.x * (paddingLeft + paddingRight);
        } else {
            c->SetAnchors({0, 1}, {0, 1});
            float w = c->sizeDelta().x;
            float inner = width - paddingLeft - paddingRight;
            // Width 200, paddings 10 and 30, child 60: left is 10, 60 or 110. A child wider than
            // the inner width overhangs both sides when centred.
            float left = childAlignment == ChildAlignment::UpperLeft     ? paddingLeft
                         : childAlignment == ChildAlignment::UpperCenter ? paddingLeft + (inner - w) * 0.5f
                                                                         : paddingLeft + inner - w;
            x = left + pivot.x * w;
        }
        // Up is positive, hence the minus; with y 10, height 40 and pivot 0.5 the result is -30.
        c->SetAnchoredPosition({x, -(y + (1 - pivot.y) * h)});
        y += h + spacing;
    }
}

}  // namespace engine
