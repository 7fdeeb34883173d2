#include "game/views/CameraView.h"

#include "engine/scene/ComponentRegistry.h"

using namespace engine;

ENGINE_REGISTER_COMPONENT(CameraView)

void CameraView::DescribeFields(FieldList<CameraView>& f) {
    f.Add("_main", &CameraView::_main).Required().Add("_shakeRoot", &CameraView::_shakeRoot);
}
