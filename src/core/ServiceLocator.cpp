#include "core/ServiceLocator.h"

#include <algorithm>

#include "engine/core/WorldContext.h"

namespace CoreTemplate::Scripts {

std::vector<ServiceLocator::Entry>& ServiceLocator::ServiceDictionary() {
    // An isolated world (a copy of a level) registers services of its own.
    return Engine::WorldLocal<std::vector<Entry>>::Get();
}

const ServiceLocator::Entry* ServiceLocator::Find(std::type_index key) {
    const auto& services = ServiceDictionary();
    auto it =
        std::find_if(services.begin(), services.end(), [&](const Entry& entry) { return entry.key == key; });
    return it == services.end() ? nullptr : &*it;
}

void ServiceLocator::Add(Entry entry) {
    ServiceDictionary().push_back(std::move(entry));
}

void ServiceLocator::Unregister(std::type_index key) {
    const Entry* entry = Find(key);
    if (!entry)
        return;
    // Held here so a Dispose() that reaches back into the locator cannot pull it out from under us.
    const std::shared_ptr<IService> service = entry->service;
    service->Dispose();
    auto& services = ServiceDictionary();
    std::erase_if(services, [&](const Entry& filed) { return filed.key == key && filed.service == service; });
}

void ServiceLocator::Reset() {
    // A snapshot, so a Dispose() that touches the locator does not disturb the walk; a service that
    // such a Dispose() already unregistered (and so disposed) is not disposed a second time.
    const std::vector<Entry> services = ServiceDictionary();
    for (const Entry& entry : services) {
        const Entry* filed = Find(entry.key);
        if (filed && filed->service == entry.service)
            entry.service->Dispose();
    }
    ServiceDictionary().clear();
}

std::size_t ServiceLocator::Count() {
    return ServiceDictionary().size();
}

}  // namespace CoreTemplate::Scripts
