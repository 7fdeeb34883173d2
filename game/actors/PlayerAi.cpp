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

// The computer's shot, drawn each time: the wait before the first one, how long it pulls and how
// far; a long pull is usually followed by a longer rest.
constexpr float kFirstWaitMax = 0.7f;
constexpr float kPullSecondsMin = 0.5f, kPullSecondsMax = 1.5f;
constexpr float kPullLengthMin = 4.0f, kPullLengthMax = 15.0f;
constexpr float kLongPull = 8;
constexpr int kRestDraws = 10, kShortRestBelow = 4;  // after a long pull: 4 in 10 rest briefly
constexpr float kShortRestMin = 0.7f, kShortRestMax = 2.0f;
constexpr float kLongRestMin = 2.0f, kLongRestMax = 4.5f;
// Where it aims: out of 8 draws, 2 go anywhere; out of 4, 2 turn the aim at the nearest rising
// gate by up to this many degrees either way.
// (How many of the 8, and how far it turns, is the level's difficulty: 6 and 5 degrees at full
// strength.)
constexpr int kAimDraws = OpponentDifficulty::AimDraws;
constexpr int kTurnDraws = 4, kTurnBelow = 2;
}  // namespace

PlayerAi::PlayerAi(GameRule* rule, std::shared_ptr<PlayerData> playerData, PlayerView* playerView,
                   const OpponentDifficulty& difficulty)
    : _rule(rule), _data(std::move(playerData)), _view(playerView), _difficulty(difficulty) {}

void PlayerAi::Start() {
    _state = State::ReadyDrag;
    _dragInterval = Ctx().random.Range(0.0f, kFirstWaitMax) * _difficulty.restScale;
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
            _dragDuration = random.Range(kPullSecondsMin, kPullSecondsMax);
            Vector3 d = CalcDirection(gateInfoList);
            _dragDirection = -d;
            _fullLength = random.Range(kPullLengthMin, kPullLengthMax);
            _dragLength = _fullLength * _difficulty.pullScale;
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
            // The rest follows the pull as drawn, so that a gentler pull does not shoot more often.
            _dragInterval = NextDragInterval(_fullLength) * _difficulty.restScale;
            _state = State::ReadyDrag;
            return;
        }
    }
}

float PlayerAi::NextDragInterval(float dragLength) {
    Random& random = Ctx().random;
    // The whole number is drawn only after a long pull.
    if (dragLength < kLongPull || random.Range(0, kRestDraws) < kShortRestBelow)
        return random.Range(kShortRestMin, kShortRestMax);
    return random.Range(kLongRestMin, kLongRestMax);
}

// Turning the forward axis about the up axis keeps the result horizontal and of unit length.
Vector3 PlayerAi::RandomDirection() {
    float angle = Ctx().random.Range(0.0f, 360.0f);
    return Quaternion::AngleAxis(angle, Vector3::up()) * Vector3(0, 0, 1);
}

Vector3 PlayerAi::CalcDirection(const GateSpawner::GateInfoList& gateInfos) {
    Random& random = Ctx().random;
    int r1 = random.Range(0, kAimDraws);
    if (r1 >= _difficulty.aimDrawsAtGate()) return RandomDirection();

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

    int r2 = random.Range(0, kTurnDraws);
    if (r2 < kTurnBelow) {
        float a = random.Range(-_difficulty.aimSpread, _difficulty.aimSpread);
        Vector3 rotated = Quaternion::AngleAxis(a, Vector3::up()) * direction;
        if (found) return rotated;
    } else if (found) {
        return direction;
    }
    return RandomDirection();
}
