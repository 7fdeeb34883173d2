#pragma once
// Settings for debugging that travel with the scene references; none yet.
class DebugParameters {};
