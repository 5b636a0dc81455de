#pragma once
// Where a load is in its file, for errors that name the file, the JSON path
// and what was expected; and the objects of the file, for references.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SceneObject;

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, const std::string& message);
    const std::string& File() const { return file_; }
    const std::string& Path() const { return path_; }

private:
    std::string file_;
    std::string path_;
};

class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    // The JSON pointer of the value being read, e.g. "/objects/2/components/0/fields/speed".
    std::string Path() const;
    [[noreturn]] void Fail(std::string_view message) const;

    class Scope {
    public:
        Scope(LoadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.path_.push_back(std::move(segment)); }
        ~Scope() { ctx_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& ctx_;
    };
    Scope Push(std::string_view key) { return Scope(*this, std::string(key)); }
    Scope Push(size_t index) { return Scope(*this, std::to_string(index)); }

    // The objects of this file by their data id: an explicit id (unique), or
    // else the object's name. A name two objects share names neither; the
    // result says whether the name now names this object.
    void AddObject(const std::string& id, SceneObject* obj);
    bool AddNamed(const std::string& name, SceneObject* obj);
    bool IsAmbiguous(std::string_view id) const { return ambiguous_.count(std::string(id)) > 0; }
    SceneObject* FindObject(std::string_view id) const;
    bool HasObjects() const { return allowObjectRefs_; }
    void SetAllowObjectRefs(bool on) { allowObjectRefs_ = on; }

    // Work that needs every object of the file (references); it runs with
    // the path of the value that asked for it.
    void Defer(std::function<void(LoadContext&)> fn);
    void RunDeferred();

private:
    std::string file_;
    std::vector<std::string> path_;
    std::unordered_map<std::string, SceneObject*> objects_;
    std::unordered_map<std::string, SceneObject*> named_;  // ids taken from names
    std::unordered_set<std::string> ambiguous_;
    std::vector<std::pair<std::vector<std::string>, std::function<void(LoadContext&)>>> deferred_;
    bool allowObjectRefs_ = true;
};

class SaveContext {
public:
    explicit SaveContext(std::string file) : file_(std::move(file)) {}
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

}  // namespace engine
