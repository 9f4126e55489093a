#pragma once

// Identifiers under which the dynamic objects of model objects answer GetInterface
// (texts compared exactly).
namespace Corvel::DataModel::ModelInterfaceIDs {

inline constexpr char kConstParam[] = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
inline constexpr char kParam[] = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
inline constexpr char kConstString[] = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";
inline constexpr char kString[] = "{1D41C51D-D802-4836-BFC9-14D33EDE6974}";
inline constexpr char kConstCurve[] = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
inline constexpr char kCurve[] = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
inline constexpr char kConstSurface[] = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
inline constexpr char kSurface[] = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
inline constexpr char kConstCustomProperty[] = "{3DBC9638-F75F-40c4-866D-74377031ECC8}";
inline constexpr char kCustomProperty[] = "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}";
inline constexpr char kConstCollection[] = "{678763D0-382C-4946-A1B9-5F13ACD72127}";
inline constexpr char kCollection[] = "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}";
inline constexpr char kConstObjectsGroup[] = "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}";
inline constexpr char kObjectsGroup[] = "{12663D68-42B5-49C5-B0FD-980E2E9CC844}";
inline constexpr char kConstAction[] = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";

inline constexpr char kValueChangedEventProvider[] = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";
inline constexpr char kConstCapture[] = "{40047891-EDD1-426A-877A-93CEEF991585}";
inline constexpr char kConstObjectInfo[] = "{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}";
inline constexpr char kValueSerialize[] = "{953AB8FA-6848-432F-8E73-D4F694BF659F}";
inline constexpr char kCapture[] = "{34B7CD13-56B2-453F-95B4-15D0EC4D71FE}";
inline constexpr char kValueSerializable[] = "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}";
inline constexpr char kValueDeSerialize[] = "{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}";
inline constexpr char kFileSaver[] = "{E706244D-E092-4670-BF22-3556D6B36683}";
inline constexpr char kFileLoader[] = "{8F8BF8FC-C260-4D18-9054-A725DBF8F679}";

} // namespace Corvel::DataModel::ModelInterfaceIDs
