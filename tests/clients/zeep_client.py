#!/usr/bin/python3
# The service through zeep, as a Python program would use it: the WSDL loaded from the server
# (with the schema it imports, from the server too), every operation called.
#   zeep_client.py [--strict]
# zeep's strict reading takes every part of an RPC answer for required; the forecast answers
# leave out absent texts, so they are read with strict=False (see the README).
import math
import sys

import zeep

import exchange_plan as plan

settings = zeep.Settings(strict="--strict" in sys.argv)
client = zeep.Client(plan.ADDRESS + "/?wsdl", settings=settings)
service = client.service
array_type = client.get_type("{%s}ArrayOfdouble" % plan.ADDRESS)


def array(values):
    return array_type(list(values))


def items(a):
    return [] if a is None else list(a)


out = plan.Printer()
out.line("active", str(service["Server-IsActive"](0)).lower())
out.line("address", service["Server-Address"](0))
count = service["Solvers-Count"](0)
out.line("count", count)
for i in range(count):
    out.line("name", i, service["Solver-Name"](i))
for solver in plan.SOLVERS:
    out.line("limits", solver, *[service["Solver-" + f](solver) for f in plan.LIMITS])
    sizes = (1, plan.LENGTH, 1, plan.HORIZON)
    out.line("sizes", solver, *[service["Solver-" + f](solver, *sizes)
                                for f in ("MaxBufferLen", "MaxParamLen", "MaxReportLen",
                                          "MaxSettingsLen")])
    param = ""
    n, h = plan.LENGTH, plan.HORIZON
    for operation in ("CalculateForecasts", "UpdateForecasts"):
        request = {"iNumInputs": 1, "iInputLen": n, "iNumOutputs": 1, "iForecastLen": h,
                   "sSeriesNames": plan.NAMES, "sModelParam": param, "usModelBuffer": "",
                   "vdInputMatrix": array(plan.series()),
                   "vdOutputMatrix": array([math.inf] * (n + h)),
                   "vdVarianceMatrix": array([math.inf] * (n + h)),
                   "vdDateTime": array([math.inf] * n)}
        answer = service["Solver-" + operation](solver, request)
        param = answer.sModelParam or ""
        out.forecast(operation, solver, items(answer.vdOutputMatrix),
                     items(answer.vdVarianceMatrix), param)
    out.line("report", solver, plan.text(service["Solver-ModelReport"](solver, "", param, "")))
    out.line("settings", solver,
             plan.text(service["Solver-SettingsForm"](solver, "", param, "", plan.ADDRESS)))
out.line("stop", str(service["Server-Stop"](0)).lower())
