// The wire records of the game server API, shared by the client and the server.
#pragma once

#include "net/records/api_catalogue.h"
#include "net/records/error_codes.h"
#include "net/records/json_fields.h"
#include "net/records/request_records.h"
#include "net/records/response_records.h"
