#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/IService.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace CoreTemplate::Scripts {

/// The registry of services of the world running now (one per world context, see
/// Engine::WorldContext), one per type key. The key is the type named at the call
/// (`RegisterService<PanelManager>(...)`), never the run-time type of the object, and lookups match
/// that key exactly: a service filed under a derived type is not found under its base, nor the reverse.
///
/// The locator shares ownership of what it holds: a service dropped as a duplicate, unregistered
/// or reset is released by the locator (after Dispose where the operation disposes), and lives on
/// only while a caller still holds it.
class ServiceLocator {
public:
    ServiceLocator() = delete;

    /// Files `service` under T. A second registration under T logs the warning
    /// "Service of type {T} already registered." and drops the new service without disposing it.
    template <typename T>
    static void RegisterService(std::shared_ptr<T> service) {
        static_assert(std::is_base_of_v<IService, T>, "services implement IService");
        ENGINE_ASSERT(service != nullptr, "register a service object, not an empty pointer");
        if (Find(typeid(T))) {
            Engine::Log::Warning("Service of type " + Engine::TypeName<T>() + " already registered.");
            return;
        }
        IService* base = service.get();
        Add(Entry{std::type_index(typeid(T)), std::shared_ptr<IService>(service, base), service.get()});
    }

    /// The service filed under T. Throws Engine::InvalidOperationError
    /// "No service of type {T} registered." when there is none; nothing is created on demand.
    template <typename T>
    static T& GetService() {
        const Entry* entry = Find(typeid(T));
        if (!entry) {
            throw Engine::InvalidOperationError("No service of type " + Engine::TypeName<T>() +
                                                " registered.");
        }
        return *static_cast<T*>(entry->typed);
    }

    /// The first service, in registration order, whose object implements the interface I (which
    /// need not be a service type itself): how a lower layer reaches a service it knows only by an
    /// interface it owns. Throws Engine::InvalidOperationError "No service implements {I}." when
    /// none does.
    template <typename I>
    static I& GetImplementation() {
        static_assert(std::is_polymorphic_v<I>, "an implementation is looked up by a polymorphic interface");
        for (const Entry& entry : ServiceDictionary()) {
            if (auto* found = dynamic_cast<I*>(entry.service.get()))
                return *found;
        }
        throw Engine::InvalidOperationError("No service implements " + Engine::TypeName<I>() + ".");
    }

    /// Whether a service is filed under T.
    template <typename T>
    static bool HasService() {
        return Find(typeid(T)) != nullptr;
    }

    /// Disposes the service filed under T, then removes it. Does nothing when T is absent.
    template <typename T>
    static void UnregisterService() {
        Unregister(typeid(T));
    }

    /// Disposes every service in registration order, then empties the registry. When a Dispose()
    /// throws, the error propagates: the services after it are not disposed and nothing is removed.
    static void Reset();

    /// Number of services filed.
    static std::size_t Count();

private:
    struct Entry {
        std::type_index key;
        std::shared_ptr<IService> service;
        void* typed;  // the same object as `service`, as the type it was filed under
    };

    static std::vector<Entry>& ServiceDictionary();
    static const Entry* Find(std::type_index key);
    static void Add(Entry entry);
    static void Unregister(std::type_index key);
};

}  // namespace CoreTemplate::Scripts
