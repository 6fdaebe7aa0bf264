// The Orva forecast service: the one definition from which soapcpp2 generates the serialisers,
// the server dispatch and the client calls of both sides.
//
// Wire form: SOAP 1.1, RPC/encoded. Every operation and both records live in the service namespace
// "Orva", whose URI is bound at run time to the endpoint address (see namespaces.h); the generated
// tables carry the placeholder "%{URI}%". An underscore in a declared name becomes a hyphen on the
// wire, so Orva__Server_IsActive is the element "Orva:Server-IsActive".
//
// Typed values: bool, the forecast request record and arrays carry xsi:type on the wire, ints and
// strings do not. The custom types below exist for that and for the limits on reading: their
// serialisers (xml_values.cc, double_array_xml.cc) write exactly those attributes.

//gsoap Orva service name: Orva
//gsoap Orva service namespace: %{URI}%
//gsoap Orva service location: %{URI}%
//gsoap Orva service style: rpc
//gsoap Orva service encoding: encoded
//gsoap Orva schema namespace: %{URI}%

// A text: UTF-8, unchanged both ways. Its reader (xml_values.cc) counts it against the budget of
// the message being read (message_rules.h).
extern typedef char* xsd__string;

// A bool written with xsi:type="xsd:boolean": the type the WSDL names, which every SOAP reader
// can resolve (a bare "boolean" names no schema type).
extern typedef bool xsd__boolean;

// An array of doubles: a SOAP-encoded array of xsd:double items. The element storage belongs to
// the context `soap`; construct, destroy, resize and element access are in double_array.cc.
struct DoubleArray {
  double* __ptr;
  int __size;
  struct soap* soap;
  DoubleArray();
  ~DoubleArray();
  void resize(int n);
  double& operator[](int i) const;
};
extern typedef struct DoubleArray Orva__ArrayOfdouble;

// The forecast request record.
struct Orva__CalcInput {
  int iNumInputs;
  int iInputLen;
  int iNumOutputs;
  int iForecastLen;
  xsd__string sSeriesNames;
  xsd__string sModelParam;
  xsd__string usModelBuffer;
  Orva__ArrayOfdouble vdInputMatrix;
  Orva__ArrayOfdouble vdOutputMatrix;
  Orva__ArrayOfdouble vdVarianceMatrix;
  Orva__ArrayOfdouble vdDateTime;
};

// The forecast request record as an operation parameter: written with xsi:type="Orva:CalcInput".
extern typedef struct Orva__CalcInput Orva__CalcInputParam;

// The forecast result record; it is itself the response element of the two forecast operations.
struct Orva__CalcOutput {
  xsd__string sSeriesNames;
  xsd__string sModelParam;
  xsd__string usModelBuffer;
  Orva__ArrayOfdouble vdOutputMatrix;
  Orva__ArrayOfdouble vdVarianceMatrix;
  Orva__ArrayOfdouble vdDateTime;
};

// The operations, in dispatch order.
int Orva__Server_IsActive(int iDummy, xsd__boolean* bResult);
int Orva__Server_Stop(int iDummy, xsd__boolean* bResult);
int Orva__Server_Address(int iDummy, xsd__string* psName);
int Orva__Solvers_Count(int iDummy, int* iCount);
int Orva__Solver_Name(int iSolverIndex, xsd__string* sSolver);
int Orva__Solver_CalculateForecasts(xsd__string sSolver, Orva__CalcInputParam Input,
                                    struct Orva__CalcOutput* result);
int Orva__Solver_UpdateForecasts(xsd__string sSolver, Orva__CalcInputParam Input,
                                 struct Orva__CalcOutput* result);
int Orva__Solver_ModelReport(xsd__string sSolver, xsd__string pModelBuffer,
                             xsd__string pModelParameters, xsd__string pResPath,
                             xsd__string* pReportBuffer);
int Orva__Solver_SettingsForm(xsd__string sSolver, xsd__string pModelBuffer,
                              xsd__string pModelParameters, xsd__string pResPath,
                              xsd__string pServerName, xsd__string* pFormBuffer);
int Orva__Solver_MaxBufferLen(xsd__string sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                              int iForecastLen, int* iCount);
int Orva__Solver_MaxParamLen(xsd__string sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                             int iForecastLen, int* iCount);
int Orva__Solver_MaxReportLen(xsd__string sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                              int iForecastLen, int* iCount);
int Orva__Solver_MaxSettingsLen(xsd__string sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                                int iForecastLen, int* iCount);
int Orva__Solver_MinInputLen(xsd__string sSolver, int* iCount);
int Orva__Solver_MaxInputLen(xsd__string sSolver, int* iCount);
int Orva__Solver_MinForecastLen(xsd__string sSolver, int* iCount);
int Orva__Solver_MaxForecastLen(xsd__string sSolver, int* iCount);
int Orva__Solver_MinNumInputs(xsd__string sSolver, int* iCount);
int Orva__Solver_MaxNumInputs(xsd__string sSolver, int* iCount);
int Orva__Solver_MinNumOutputs(xsd__string sSolver, int* iCount);
int Orva__Solver_MaxNumOutputs(xsd__string sSolver, int* iCount);
