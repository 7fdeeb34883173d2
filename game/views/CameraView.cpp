/*
 * Exposes the camera and shake root as named fields; only the camera is required.
 */
#include "game/views/CameraView.h"

#include "engine/scene/ComponentRegistry.h"

using namespace engine;

void CameraView::DescribeFields(FieldList<CameraView>& f) {
    f.Add("_main", &CameraView::_main).Required().Add("_shakeRoot", &CameraView::_shakeRoot);
}
