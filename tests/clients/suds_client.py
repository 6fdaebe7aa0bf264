#!/usr/bin/python3
# The service through suds: the WSDL loaded from the server, every operation called.
import math

from suds.client import Client

import exchange_plan as plan

client = Client(plan.ADDRESS + "/?wsdl", cache=None)
service = client.service


def array(values):
    a = client.factory.create("ArrayOfdouble")
    a.item = list(values)
    return a


def items(a):
    # suds gives an encoded array as the list of its items.
    if a is None:
        return []
    return list(a) if isinstance(a, list) else list(getattr(a, "item", None) or [])


def call(operation, *args):
    return getattr(service, operation)(*args)


out = plan.Printer()
out.line("active", str(call("Server-IsActive", 0)).lower())
out.line("address", call("Server-Address", 0))
count = call("Solvers-Count", 0)
out.line("count", count)
for i in range(count):
    out.line("name", i, call("Solver-Name", i))
for solver in plan.SOLVERS:
    out.line("limits", solver, *[call("Solver-" + f, solver) for f in plan.LIMITS])
    sizes = (1, plan.LENGTH, 1, plan.HORIZON)
    out.line("sizes", solver, *[call("Solver-" + f, solver, *sizes)
                                for f in ("MaxBufferLen", "MaxParamLen", "MaxReportLen",
                                          "MaxSettingsLen")])
    param = ""
    n, h = plan.LENGTH, plan.HORIZON
    for operation in ("CalculateForecasts", "UpdateForecasts"):
        request = client.factory.create("CalcInput")
        request.iNumInputs, request.iInputLen, request.iNumOutputs, request.iForecastLen = 1, n, 1, h
        request.sSeriesNames, request.sModelParam, request.usModelBuffer = plan.NAMES, param, ""
        request.vdInputMatrix = array(plan.series())
        request.vdOutputMatrix = array([math.inf] * (n + h))
        request.vdVarianceMatrix = array([math.inf] * (n + h))
        request.vdDateTime = array([math.inf] * n)
        answer = call("Solver-" + operation, solver, request)
        param = getattr(answer, "sModelParam", None) or ""
        out.forecast(operation, solver, items(answer.vdOutputMatrix),
                     items(answer.vdVarianceMatrix), param)
    out.line("report", solver, plan.text(call("Solver-ModelReport", solver, "", param, "")))
    out.line("settings", solver,
             plan.text(call("Solver-SettingsForm", solver, "", param, "", plan.ADDRESS)))
out.line("stop", str(call("Server-Stop", 0)).lower())
