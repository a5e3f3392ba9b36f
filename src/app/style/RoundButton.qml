import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// The floating action button: the app's primary colour with a white icon; a flat one stays
// the plain round button.
M.RoundButton {
    id: control

    M.Material.background: control.flat ? undefined : Theme.fabBackground
    M.Material.foreground: control.flat ? undefined : Theme.fabForeground
    icon.color: control.flat ? control.M.Material.foreground : Theme.fabForeground
}
