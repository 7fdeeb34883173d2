#include "game/actors/PlayerAi.h"

#include <limits>

#include "engine/core/EngineContext.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "game/rules/GameData.h"

using namespace engine;

namespace {
// The computer's pull length in pixels of a user's drag, so that its fling uses the user's
// force per pixel.
constexpr float kDragPixelsPerPullLength = 40.0f;
}  // namespace

PlayerAi::PlayerAi(GameRule* rule, std::shared_ptr<PlayerData> playerData, PlayerView* playerView)
    : _rule(rule), _data(std::move(playerData)), _view(playerView) {}

void PlayerAi::Start() {
    _state = State::ReadyDrag;
    _dragInterval = Ctx().random.Range(0.0f, 0.7f);
}

void PlayerAi::ManualUpdate(float deltaTime, const GateSpawner::GateInfoList& gateInfoList) {
    Random& random = Ctx().random;
    switch (_state) {
        case State::None:
            return;
        case State::ReadyDrag:
            _dragInterval -= deltaTime;
            if (_dragInterval < 0) _state = State::StartDrag;
            return;
        case State::StartDrag: {
            if (_view) _view->StartDrag();
            _dragTime = 0;
            _dragDuration = random.Range(0.5f, 1.5f);
            Vector3 d = CalcDirection(gateInfoList);
            _dragDirection = -d;
            _dragLength = random.Range(4.0f, 15.0f);
            _state = State::HoldDrag;
            _power = _dragLength * kDragPixelsPerPullLength * PlayerView::kFlingForcePerDragPixel;
            return;
        }
        case State::HoldDrag: {
            _dragTime += deltaTime;
            float t = Mathf::Clamp(_dragTime / _dragDuration, 0.0f, 1.0f);
            float pull = 0 + (_dragLength - 0) * t;
            if (_view) _view->Dragging(_dragDirection, pull);
            if (_dragTime > _dragDuration) _state = State::EndDrag;
            return;
        }
        case State::EndDrag: {
            if (_view) _view->EndDrag(-(_dragDirection * _power));
            _dragInterval = NextDragInterval(_dragLength);
            _state = State::ReadyDrag;
            return;
        }
    }
}

float PlayerAi::NextDragInterval(float dragLength) {
    Random& random = Ctx().random;
    // The whole number is drawn only after a long pull.
    if (dragLength < 8 || random.Range(0, 10) < 4) return random.Range(0.7f, 2.0f);
    return random.Range(2.0f, 4.5f);
}

Vector3 PlayerAi::RandomDirection() {
    float angle = Ctx().random.Range(0.0f, 360.0f);
    return Quaternion::AngleAxis(angle, Vector3::up()) * Vector3(0, 0, 1);
}

Vector3 PlayerAi::CalcDirection(const GateSpawner::GateInfoList& gateInfos) {
    Random& random = Ctx().random;
    int r1 = random.Range(0, 8);
    if (r1 == 6 || r1 == 7) return RandomDirection();

    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    Vector3 direction;
    Vector3 self = _view ? _view->transform().position() : Vector3{};
    const OperationTable& operations = GameData::Current().operations();
    for (auto& info : gateInfos) {
        if (!info || !info->active()) continue;
        // Only gates that raise the value are worth heading for.
        const OperationInfo* row = operations.Find(info->op());
        if (!row || !row->raises) continue;
        Vector3 v = info->position() - self;
        float m = v.magnitude();
        if (m < best) {
            best = m;
            direction = m > 0 ? v / m : Vector3{};
            found = true;
        }
    }

    int r2 = random.Range(0, 4);
    if (r2 == 0 || r2 == 1) {
        float a = random.Range(-5.0f, 5.0f);
        Vector3 rotated = Quaternion::AngleAxis(a, Vector3::up()) * direction;
        if (found) return rotated;
    } else if (found) {
        return direction;
    }
    return RandomDirection();
}
