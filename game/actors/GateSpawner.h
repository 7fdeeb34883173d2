#pragma once
// Puts arithmetic gates on free spawn points of the level at random intervals, counts their
// lives down on their gauges, removes them when their time is up or a ball used them, and
// publishes the live gates to the computer players.
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/actors/GateView.h"
#include "game/rules/ArithmeticRule.h"

class GateSpawner {
  public:
    // A gate stays this many seconds; the next spawn attempt comes after a whole number of
    // seconds between these two (both included).
    static constexpr float GateLifeTime = 10;
    static constexpr int MinSpawnInterval = 1;
    static constexpr int MaxSpawnInterval = 5;

    // A read-only view of one gate. Test `active` before reading position, op or value.
    class IGateInfo {
      public:
        virtual ~IGateInfo() = default;
        virtual engine::Vector3 position() const = 0;
        virtual float timeLimit() const = 0;
        virtual ArithmeticRule::Operation op() const = 0;
        virtual int value() const = 0;
        virtual bool active() const = 0;
    };
    using GateInfoList = std::vector<std::shared_ptr<IGateInfo>>;

    struct SpawnInfo : IGateInfo {
        bool alive = true;
        float lifeTime = GateLifeTime;
        float remainingTime = GateLifeTime;
        engine::Ref<GateView> gate;
        int spawnIndex = 0;

        engine::Vector3 position() const override;
        float timeLimit() const override { return remainingTime; }
        ArithmeticRule::Operation op() const override;
        int value() const override;
        bool active() const override { return alive; }
    };

    GateSpawner(const GateView* gateTemplate, engine::Transform* parent,
                std::vector<engine::Vector3> spawnPositions);

    void Start();
    void Stop() { _active = false; }
    void ManualUpdate(float deltaTime);
    // Destroys every live entry whose gate is this one (none when the gate no longer exists).
    void DestroyGate(GateView* gateView);
    // The current list object itself; a new one is made at every spawn attempt.
    std::shared_ptr<GateInfoList> GetCurrentInfo() const { return _infoInterface; }
    void Dispose();

    bool active() const { return _active; }
    float spawnInterval() const { return _spawnInterval; }
    const std::vector<std::shared_ptr<SpawnInfo>>& infoList() const { return _infoList; }
    const std::vector<ArithmeticRule::Operation>& randomOperationRateList() const {
        return _randomOperationRateList;
    }

  private:
    void SetSpawnInterval();
    bool TryGetSpawnPositionIndex(int& index);
    std::shared_ptr<SpawnInfo> Spawn(int index);
    GateView* GenerateGateView(engine::Vector3 position);
    ArithmeticRule::Operation GenerateRandomOperation();
    int GenerateRandomValue(ArithmeticRule::Operation op);
    void Destroy(SpawnInfo& info);

    engine::Ref<engine::Transform> _parent;
    engine::Ref<GateView> _template;
    std::vector<engine::Vector3> _spawnPositions;
    std::vector<ArithmeticRule::Operation> _randomOperationRateList;
    float _spawnInterval = 0;
    bool _active = false;
    std::vector<std::shared_ptr<SpawnInfo>> _infoList;
    std::shared_ptr<GateInfoList> _infoInterface;
};
