// Drives the gauge as a careless host would: its routines in any order and
// any number of times, also before install and with no host table set;
// clicks on every area; element callbacks with any argument; any bit
// pattern in any host variable; now and then a saved text of any kind.
//
// Input: a list of steps, each an operation byte and its operands.
#include "fuzz_host.h"

enum Operation {
    ATTACH_HOST,
    DETACH_HOST,
    QUERY,
    INSTALL,
    INITIALIZE,
    UPDATE,
    GENERATE,
    DRAW,
    KILL,
    MODULE_INIT,
    MODULE_DEINIT,
    SET_VARIABLE,
    SET_OPTIONS,
    CLICK,
    CALLBACK,
    SET_SAVED_TEXT,
    REMOVE_SAVED_TEXT,
    OPERATION_COUNT,
};

static void Step(Input &in) {
    switch (in.Byte() % OPERATION_COUNT) {
    case ATTACH_HOST:
        HostAttach(true);
        break;
    case DETACH_HOST:
        HostAttach(false);
        break;
    case QUERY:
        CallQuery();
        break;
    case INSTALL:
        CallInstall(in.Word());
        break;
    case INITIALIZE:
        CallInitialize();
        break;
    case UPDATE:
        CallUpdate();
        break;
    case GENERATE:
        CallGenerate(in.Word());
        break;
    case DRAW:
        CallDraw();
        break;
    case KILL:
        CallKill();
        break;
    case MODULE_INIT:
        CallModuleInit();
        break;
    case MODULE_DEINIT:
        CallModuleDeinit();
        break;
    case SET_VARIABLE: {
        Variable variable = Variable(in.Byte() % REGISTERED_VARIABLES);
        HostSetValue(variable, in.Value());
        break;
    }
    case SET_OPTIONS: {
        uint8_t flags = in.Byte();
        HostSetOptions({
            .buffers = !(flags & 1),
            .picture = !(flags & 2),
            .refresh = !(flags & 4),
            .query   = in.Word(),
        });
        break;
    }
    case CLICK: {
        unsigned area = in.Byte();
        uint32_t a    = in.Word();
        CallMouseRoutine(area, a, in.Word());
        break;
    }
    case CALLBACK: {
        unsigned element = in.Byte();
        CallElementCallback(element, in.Value());
        break;
    }
    case SET_SAVED_TEXT: {
        size_t length = in.Byte();
        if (length > size_t(in.end - in.at)) length = size_t(in.end - in.at);
        SetSavedText(reinterpret_cast<const char *>(in.at), length);
        in.at += length;
        break;
    }
    case REMOVE_SAVED_TEXT:
        RemoveSavedText();
        break;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    HostBegin();
    Input in = {data, data + size};
    while (!in.Empty())
        Step(in);
    return 0;
}
