// The Orva forecast service: the one definition from which soapcpp2 generates the serialisers,
// the server dispatch and the client calls of both sides.
//
// Wire form: SOAP 1.1, RPC/encoded. Every operation and both records live in the service namespace
// "Orva", whose URI is bound at run time to the endpoint address (see namespaces.h); the generated
// tables carry the placeholder "%{URI}%". An underscore in a declared name becomes a hyphen on the
// wire, so Orva__Server_IsActive is the element "Orva:Server-IsActive".
//
// Typed values: bool, the forecast request record and arrays carry xsi:type on the wire, ints and
// strings do not. The three custom types below exist for that: their serialisers (xml_values.cc,
// double_array_xml.cc) write exactly those attributes.

//gsoap Orva service name: Orva
//gsoap Orva service namespace: %{URI}%
//gsoap Orva service location: %{URI}%
//gsoap Orva service style: rpc
//gsoap Orva service encoding: encoded
//gsoap Orva schema namespace: %{URI}%

// A bool written with xsi:type="boolean".
extern typedef bool xsd__boolean;

// An array of doubles: a SOAP-encoded array of xsd:double items. The element storage belongs to
// the context `soap`; construct, destroy, resize and element access are in double_array.cc.
struct DoubleArray {
  double* __ptr;
  int __size;
  struct soap* soap;
  DoubleArray();
  virtual ~DoubleArray();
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
  char* sSeriesNames;
  char* sModelParam;
  char* usModelBuffer;
  Orva__ArrayOfdouble vdInputMatrix;
  Orva__ArrayOfdouble vdOutputMatrix;
  Orva__ArrayOfdouble vdVarianceMatrix;
  Orva__ArrayOfdouble vdDateTime;
};

// The forecast request record as an operation parameter: written with xsi:type="Orva:CalcInput".
extern typedef struct Orva__CalcInput Orva__CalcInputParam;

// The forecast result record; it is itself the response element of the two forecast operations.
struct Orva__CalcOutput {
  char* sSeriesNames;
  char* sModelParam;
  char* usModelBuffer;
  Orva__ArrayOfdouble vdOutputMatrix;
  Orva__ArrayOfdouble vdVarianceMatrix;
  Orva__ArrayOfdouble vdDateTime;
};

// The operations, in dispatch order.
int Orva__Server_IsActive(int iDummy, xsd__boolean* bResult);
int Orva__Server_Stop(int iDummy, xsd__boolean* bResult);
int Orva__Server_Address(int iDummy, char** psName);
int Orva__Solvers_Count(int iDummy, int* iCount);
int Orva__Solver_Name(int iSolverIndex, char** sSolver);
int Orva__Solver_CalculateForecasts(char* sSolver, Orva__CalcInputParam Input,
                                    struct Orva__CalcOutput* result);
int Orva__Solver_UpdateForecasts(char* sSolver, Orva__CalcInputParam Input,
                                 struct Orva__CalcOutput* result);
int Orva__Solver_ModelReport(char* sSolver, char* pModelBuffer, char* pModelParameters,
                             char* pResPath, char** pReportBuffer);
int Orva__Solver_SettingsForm(char* sSolver, char* pModelBuffer, char* pModelParameters,
                              char* pResPath, char* pServerName, char** pFormBuffer);
int Orva__Solver_MaxBufferLen(char* sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                              int iForecastLen, int* iCount);
int Orva__Solver_MaxParamLen(char* sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                             int iForecastLen, int* iCount);
int Orva__Solver_MaxReportLen(char* sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                              int iForecastLen, int* iCount);
int Orva__Solver_MaxSettingsLen(char* sSolver, int iNumInputs, int iInputLen, int iNumOutputs,
                                int iForecastLen, int* iCount);
int Orva__Solver_MinInputLen(char* sSolver, int* iCount);
int Orva__Solver_MaxInputLen(char* sSolver, int* iCount);
int Orva__Solver_MinForecastLen(char* sSolver, int* iCount);
int Orva__Solver_MaxForecastLen(char* sSolver, int* iCount);
int Orva__Solver_MinNumInputs(char* sSolver, int* iCount);
int Orva__Solver_MaxNumInputs(char* sSolver, int* iCount);
int Orva__Solver_MinNumOutputs(char* sSolver, int* iCount);
int Orva__Solver_MaxNumOutputs(char* sSolver, int* iCount);
