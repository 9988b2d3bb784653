// The module's two plug-in entry points, exported under their plain names.
// The platform calls them once each, in this order, before the host opens a
// library; nothing of the module is registered before.
#pragma once

extern "C" {

// Registers the services "ItemLibraryDictionary" and "TransactionDictionary"
// with the platform's service registry.
void ruvPluginRegister();

// Fills those services with the module's own item types, identifier
// factories and transaction types. A service that cannot be had is passed
// over with its part of the registrations.
void ruvPluginInit();
}
