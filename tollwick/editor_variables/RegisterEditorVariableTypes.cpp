/*
 * Describes the store and the scene components to the type registry by pairing name strings with
 * member pointers. Plain records and modifiers are registered field by field, each dictionary type
 * through its own RegisterType, and the event components through one shared helper that adds their
 * common fields and Invoke. The names are literals, so renaming a C++ member does not change the
 * name registered for it.
 */
#include "tollwick/editor_variables/RegisterEditorVariableTypes.h"

#include <string>

#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "tollwick/editor_variables/ColorModifier.h"
#include "tollwick/editor_variables/EditorVariables.h"
#include "tollwick/editor_variables/EditorWindowOpener.h"
#include "tollwick/editor_variables/Events/EditorBoolEvent.h"
#include "tollwick/editor_variables/Events/EditorColorEvent.h"
#include "tollwick/editor_variables/Events/EditorFloatEvent.h"
#include "tollwick/editor_variables/Events/EditorSpriteEvent.h"
#include "tollwick/editor_variables/Events/EditorVector2Event.h"
#include "tollwick/editor_variables/Events/EditorVector3Event.h"
#include "tollwick/editor_variables/FloatModifier.h"
#include "tollwick/editor_variables/Label.h"
#include "tollwick/editor_variables/Vector2Modifier.h"
#include "tollwick/editor_variables/Vector3Modifier.h"

namespace Tollwick::EditorVariables {

namespace {

using engine::TypeRegistry;

// The fields every event component shares, and its Invoke for listeners.
template <class E, class T>
engine::TypeBuilder<E> RegisterEvent(std::string name) {
    // Invoke is overloaded in the event classes, which also bring in engine::Component::Invoke, so
    // the cast picks the version taking T. The builder is returned so that a caller can chain
    // further fields, such as a modifier.
    return TypeRegistry::Register<E>(std::move(name))
        .Field("key", &E::key)
        .Field("Event", &E::Event)
        .Field("modifierEnabed", &E::modifierEnabed)
        .Method("Invoke", static_cast<void (E::*)(T)>(&E::Invoke));
}

}  // namespace

void RegisterEditorVariableTypes() {
    TypeRegistry::Register<Label>("Label").Field("keys", &Label::keys);
    // Each key and value pairing is a C++ type of its own and needs its own call. RegisterType
    // names just the two stored lists; the working map is rebuilt from them after loading.
    SerializableDictionary<std::string, float>::RegisterType("SerializableDictionary<string, float>");
    SerializableDictionary<std::string, engine::Color>::RegisterType("SerializableDictionary<string, Color>");
    SerializableDictionary<std::string, engine::Vector2>::RegisterType("SerializableDictionary<string, Vector2>");
    SerializableDictionary<std::string, engine::Vector3>::RegisterType("SerializableDictionary<string, Vector3>");
    SerializableDictionary<std::string, SpriteRef>::RegisterType("SerializableDictionary<string, Sprite>");
    // The stored list holds StoredBool elements here, since std::vector<bool> packs its flags and
    // has no separate bool objects to refer to.
    SerializableDictionary<std::string, bool>::RegisterType("SerializableDictionary<string, bool>");
    SerializableDictionary<std::string, Label>::RegisterType("SerializableDictionary<string, Label>");

    // These are the same seven tables that EditorVariables::Tables() walks. A table added there
    // needs a field here too, or the registry will not know of it.
    TypeRegistry::Register<EditorVariables>("EditorVariables")
        .Field("floats", &EditorVariables::floats)
        .Field("colors", &EditorVariables::colors)
        .Field("vector2s", &EditorVariables::vector2s)
        .Field("vector3s", &EditorVariables::vector3s)
        .Field("sprites", &EditorVariables::sprites)
        .Field("bools", &EditorVariables::bools)
        .Field("labels", &EditorVariables::labels);

    TypeRegistry::Register<ColorModifier>("ColorModifier").Field("alpha", &ColorModifier::alpha);
    TypeRegistry::Register<FloatModifier>("FloatModifier")
        .Field("add", &FloatModifier::add)
        .Field("multiply", &FloatModifier::multiply);
    TypeRegistry::Register<Vector2Modifier>("Vector2Modifier")
        .Field("add", &Vector2Modifier::add)
        .Field("multiply", &Vector2Modifier::multiply);
    TypeRegistry::Register<Vector3Modifier>("Vector3Modifier")
        .Field("add", &Vector3Modifier::add)
        .Field("multiply", &Vector3Modifier::multiply);

    // The flag and sprite events chain no modifier field because their classes have none; the
    // shared modifierEnabed is still registered for them, though their own Invoke does not read
    // it.
    RegisterEvent<EditorBoolEvent, bool>("EditorBoolEvent");
    RegisterEvent<EditorColorEvent, engine::Color>("EditorColorEvent").Field("modifier", &EditorColorEvent::modifier);
    RegisterEvent<EditorFloatEvent, float>("EditorFloatEvent").Field("modifier", &EditorFloatEvent::modifier);
    RegisterEvent<EditorSpriteEvent, SpriteRef>("EditorSpriteEvent");
    RegisterEvent<EditorVector2Event, engine::Vector2>("EditorVector2Event")
        .Field("modifier", &EditorVector2Event::modifier);
    RegisterEvent<EditorVector3Event, engine::Vector3>("EditorVector3Event")
        .Field("modifier", &EditorVector3Event::modifier);

    // Registered by name alone, as the marker declares no fields.
    TypeRegistry::Register<EditorWindowOpener>("EditorWindowOpener");
}

}  // namespace Tollwick::EditorVariables
