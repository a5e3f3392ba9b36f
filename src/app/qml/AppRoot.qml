import QtQuick.Controls

// The app root after a successful start. The router fills it with the routed screens and the
// app-wide controllers; until then it is one empty page.
Page {
    objectName: "appRoot"
}
