#pragma once
// Reads scene and template files (JSON under the asset folder, by resource path without the
// extension) into scene objects, driven by the field registry: every registered component
// type is written as {"type": "Name", "field": value, ...}. See the file format in the
// repository's data documentation; in short:
//
//   {"name": "Gate", "tag": "Untagged", "layer": 0, "active": true,
//    "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "GateView", "_text": {"ref": "Label"}}],
//    "children": [{"name": "Label", ...}, {"template": "Templates/Rock", "name": "Rock 1"}]}
//
// References: {"ref": "A/B"} is a path below the file's root ("" is the root itself);
// {"template": "Templates/Ball"} is the root of another file, loaded once into the template
// store. A child written as {"template": "..."} is a copy of that template; its "components"
// entries override fields of the copy's components of the same type (or add new ones).
//
// A bad file never throws out of here: the functions return null / false, fill a DataError
// naming the file, the place (a JSON pointer, plus line and column for malformed JSON) and
// what is wrong, and log it.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace engine {

class Resources;
class Scene;
class SceneObject;
class Transform;

struct DataError {
    std::string file;     // "LevelViews/Arena01.json"
    std::string pointer;  // JSON pointer of the offending value, "" for the whole file
    int line = 0;         // malformed JSON only (1-based)
    int column = 0;
    std::string message;
    std::string ToString() const;
};

class DataLoader {
  public:
    // The default template loader of Resources: builds the file's tree in the template store.
    static SceneObject* LoadTemplateFile(Resources& res, const std::string& path, std::string& error);
    // Makes LoadTemplateFile the template loader of every Resources made from now on.
    static void InstallAsTemplateLoader();

    // Builds the tree of the file at `path` in `scene` under `parent`. In a running scene the
    // hooks are suspended while it is built, then the finished tree is woken (every field
    // is set before any Awake runs).
    static SceneObject* LoadFile(Scene& scene, Resources& res, const std::string& path,
                                 Transform* parent = nullptr, DataError* error = nullptr);
    // The same from a text; `fileName` is used in messages.
    static SceneObject* LoadText(Scene& scene, Resources& res, const std::string& text,
                                 const std::string& fileName, Transform* parent = nullptr,
                                 DataError* error = nullptr);
    // Loads a file straight into the running scene of the current context.
    static SceneObject* LoadIntoScene(const std::string& path, Transform* parent = nullptr,
                                      DataError* error = nullptr);

    // Reads a whole file as one value of the given field type (plain records, lists of them).
    // References are not allowed in such files.
    static bool LoadValue(Resources& res, const std::string& path, const FieldType& type, void* address,
                          DataError* error = nullptr);
    static bool LoadValueText(Resources& res, const std::string& text, const std::string& fileName,
                              const FieldType& type, void* address, DataError* error = nullptr);

    // A JSON list of plain records read one record at a time: a record that reads cleanly is kept,
    // a bad one is reported (file, pointer, what is wrong), logged and skipped. False, with the
    // fault in `fileError`, only when the file itself cannot be used (missing, malformed, not a list).
    struct RecordSink {
        std::function<void*(size_t index)> add;  // a fresh record for the list's element `index`
        std::function<void()> discard;           // drops the record added last: it was bad
    };
    static bool LoadEachRecord(Resources& res, const std::string& path, const FieldType& elementType,
                               const RecordSink& sink, std::vector<DataError>& recordErrors,
                               DataError* fileError = nullptr);
    static bool LoadEachRecordText(Resources& res, const std::string& text, const std::string& fileName,
                                   const FieldType& elementType, const RecordSink& sink,
                                   std::vector<DataError>& recordErrors, DataError* fileError = nullptr);

    // The good records of a list with the index each had in the file.
    template <class T>
    struct Records {
        std::vector<T> items;
        std::vector<size_t> indexes;
        std::vector<DataError> errors;  // one per bad record
        RecordSink Sink() {
            return {[this](size_t i) -> void* {
                        indexes.push_back(i);
                        return &items.emplace_back();
                    },
                    [this] {
                        items.pop_back();
                        indexes.pop_back();
                    }};
        }
    };
    template <class T>
    static bool LoadEachRecord(Resources& res, const std::string& path, Records<T>& out,
                               DataError* fileError = nullptr) {
        static const FieldType type = MakeFieldType<T>();
        return LoadEachRecord(res, path, type, out.Sink(), out.errors, fileError);
    }
    template <class T>
    static bool LoadEachRecordText(Resources& res, const std::string& text, const std::string& fileName,
                                   Records<T>& out, DataError* fileError = nullptr) {
        static const FieldType type = MakeFieldType<T>();
        return LoadEachRecordText(res, text, fileName, type, out.Sink(), out.errors, fileError);
    }

    // A JSON list of plain records, all or nothing: LoadRecords<LevelModel>("levels", list).
    template <class T>
    static bool LoadRecords(const std::string& path, std::vector<T>& out, DataError* error = nullptr);
    template <class T>
    static bool LoadRecords(Resources& res, const std::string& path, std::vector<T>& out,
                            DataError* error = nullptr) {
        static const FieldType type = MakeFieldType<std::vector<T>>();
        std::vector<T> read;
        if (!LoadValue(res, path, type, &read, error)) return false;
        out = std::move(read);
        return true;
    }

  private:
    static Resources& CurrentResources();
};

template <class T>
bool DataLoader::LoadRecords(const std::string& path, std::vector<T>& out, DataError* error) {
    return LoadRecords<T>(CurrentResources(), path, out, error);
}

}  // namespace engine
