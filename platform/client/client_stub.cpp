// The window client's library; its sources join this folder as they are written.
namespace client {}
