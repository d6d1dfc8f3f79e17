/*
 * Adds the API client and the HTTP client to the component registry that templates draw on.
 */
#include "net/register.h"

#include "engine/template.h"
#include "net/api_client.h"
#include "net/http_client.h"

namespace Zenfold {

void RegisterNetComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ApiClient>();
  ComponentRegistry::Register<HttpClient>();
}

}  // namespace Zenfold
