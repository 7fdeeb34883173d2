/*
 * Runs the gates from one per-frame call, ManualUpdate. When the spawn interval runs out it draws
 * a new interval, tries to fill a free point, and rebuilds both the working list and the published
 * one; then it ages the live gates. The two lists share the same SpawnInfo entries, so a gate's
 * end shows at once to readers of either. Start must be called before anything moves, and every
 * random choice comes from the engine context's generator.
 */
#include "game/actors/GateSpawner.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/scene/Scene.h"
#include "game/rules/GameData.h"

using Op = ArithmeticRule::Operation;

// The gate reference is emptied when the entry ends, so these three accessors fall back to a zero
// position, Op::None and 0.
engine::Vector3 GateSpawner::SpawnInfo::position() const {
    return gate ? gate->transform().position() : engine::Vector3{};
}
Op GateSpawner::SpawnInfo::op() const {
    return gate ? gate->operation() : Op::None;
}
int GateSpawner::SpawnInfo::value() const {
    return gate ? gate->operationValue() : 0;
}

GateSpawner::GateSpawner(const GateView* gateTemplate, engine::Transform* parent,
                         std::vector<engine::Vector3> spawnPositions)
    : _parent(parent),
      _template(const_cast<GateView*>(gateTemplate)),
      _spawnPositions(std::move(spawnPositions)),
      _infoInterface(std::make_shared<GateInfoList>()) {
    _randomOperationRateList = GameData::Current().operations().SpawnDrawList();
    if (_randomOperationRateList.empty())
        engine::Ctx().log.Error(
            "[GateSpawner] the operation table has no operation to draw; no gates appear");
}

void GateSpawner::Start() {
    _active = true;
    SetSpawnInterval();
}

void GateSpawner::SetSpawnInterval() {
    // The integer Range leaves out its upper bound, hence the + 1: Range(1, 6) gives 1 to 5
    // seconds.
    _spawnInterval = static_cast<float>(engine::Ctx().random.Range(MinSpawnInterval, MaxSpawnInterval + 1));
}

void GateSpawner::ManualUpdate(float deltaTime) {
    // While stopped, the gates' remaining time stands still as well as the interval.
    if (!_active) return;
    _spawnInterval -= deltaTime;
    if (_spawnInterval < 0) {
        // Redrawn before the attempt, so when no point is free the next try still waits a full
        // interval.
        SetSpawnInterval();
        int index = 0;
        if (!_randomOperationRateList.empty() && TryGetSpawnPositionIndex(index)) {
            auto info = Spawn(index);
            _infoList.push_back(info);
            _infoInterface->push_back(info);
        }
        // Prune into new lists: readers holding the old list keep a consistent snapshot.
        std::vector<std::shared_ptr<SpawnInfo>> alive;
        for (auto& i : _infoList)
            if (i->alive) alive.push_back(i);
        _infoList = std::move(alive);
        _infoInterface = std::make_shared<GateInfoList>(_infoList.begin(), _infoList.end());
    }
    // Includes a gate spawned just above, which loses this frame's time too. One that ends here
    // stays in the lists, marked as not alive, until the next spawn attempt prunes it.
    for (size_t i = 0; i < _infoList.size(); ++i) {
        SpawnInfo& info = *_infoList[i];
        if (!info.alive) continue;
        info.remainingTime -= deltaTime;
        // The gauge fills as time runs out: with 7.5 of 10 seconds left it shows 0.25.
        if (info.gate) info.gate->SetGauge(1 - info.remainingTime / info.lifeTime);
        if (info.remainingTime < 0) Destroy(info);
    }
}

bool GateSpawner::TryGetSpawnPositionIndex(int& index) {
    index = 0;
    std::vector<int> used;
    for (auto& i : _infoList)
        if (i->alive) used.push_back(i->spawnIndex);
    std::vector<int> free;
    for (int i = 0; i < static_cast<int>(_spawnPositions.size()); ++i)
        if (std::find(used.begin(), used.end(), i) == used.end()) free.push_back(i);
    if (free.empty()) return false;
    // Draws among the free points, not all of them: with points 0 and 2 of four in use, free is
    // {1, 3} and a draw of 1 gives index 3.
    index = free[engine::Ctx().random.Range(0, static_cast<int>(free.size()))];
    return true;
}

std::shared_ptr<GateSpawner::SpawnInfo> GateSpawner::Spawn(int index) {
    auto info = std::make_shared<SpawnInfo>();
    info->gate = GenerateGateView(_spawnPositions[index]);
    info->alive = true;
    info->lifeTime = GateLifeTime;
    info->remainingTime = GateLifeTime;
    info->spawnIndex = index;
    return info;
}

GateView* GateSpawner::GenerateGateView(engine::Vector3 position) {
    Op op = GenerateRandomOperation();
    int value = GenerateRandomValue(op);
    if (!_template) {
        engine::Ctx().log.Error("[GateSpawner] no gate template");
        return nullptr;
    }
    engine::Scene& scene = engine::Ctx().scene();
    // Placed before its components wake, so that its trigger volume starts at the spawn point.
    bool wasSuspended = scene.hooksSuspended();
    // The earlier state is restored below, and the gate is woken here only if hooks were running
    // on entry, so a caller's own suspension stays in force.
    scene.SetHooksSuspended(true);
    GateView* gate = scene.Instantiate(*_template, _parent.get());
    if (gate) {
        gate->Initialize(OperationExtensions::ToColor(op), op, value);
        gate->transform().SetPosition(position);
    }
    scene.SetHooksSuspended(wasSuspended);
    if (gate && !wasSuspended) scene.WakeTree(gate->sceneObject());
    return gate;
}

Op GateSpawner::GenerateRandomOperation() {
    int i = engine::Ctx().random.Range(0, static_cast<int>(_randomOperationRateList.size()));
    // Needs a non-empty list, which ManualUpdate checks before it spawns. An operation's chance
    // depends on how often it stands in the list.
    return _randomOperationRateList[i];
}

int GateSpawner::GenerateRandomValue(Op op) {
    const OperationInfo* row = GameData::Current().operations().Find(op);
    // Both ends of the row's range can come up: 2 to 5 is drawn as Range(2, 6). An operation
    // without a row gets 0.
    return row ? engine::Ctx().random.Range(row->minValue, row->maxValue + 1) : 0;
}

void GateSpawner::DestroyGate(GateView* gateView) {
    if (!gateView) return;
    for (auto& i : _infoList)
        if (i->alive && i->gate && i->gate->guid() == gateView->guid()) Destroy(*i);
}

// Marks the entry but leaves it in the list, because both callers are looping over that list.
void GateSpawner::Destroy(SpawnInfo& info) {
    info.alive = false;
    info.remainingTime = -1;
    if (info.gate) engine::Ctx().scene().Destroy(&info.gate->sceneObject());
    info.gate.reset();
}

void GateSpawner::Dispose() {
    for (auto& i : _infoList)
        if (i->alive && i->gate) engine::Ctx().scene().Destroy(&i->gate->sceneObject());
    _infoList.clear();
    // A fresh list instead of a cleared one, so a reader still holding the old list keeps its
    // entries.
    _infoInterface = std::make_shared<GateInfoList>();
}
