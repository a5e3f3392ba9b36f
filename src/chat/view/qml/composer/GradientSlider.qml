import QtQuick
import Vynora.Shared
import Vynora.Chat

// A colour slider: a rounded track through the colours from left to right and a white thumb at
// the value. It keeps no value of its own: a press or a drag reports the pointer's place, the
// caller passes the new value back in.
Item {
    id: slider

    // At least two colours.
    property var colours: []
    property real value: 0

    signal moved(real value)
    signal moveEnded(real value)

    objectName: "gradientSlider"
    implicitHeight: Theme.sliderHeight
    implicitWidth: Theme.readableWidth / 2

    GradientTrack {
        objectName: "gradientTrack"
        anchors.verticalCenter: parent.verticalCenter
        width: slider.width
        height: Theme.sliderTrack
        radius: height / 2
        colours: slider.colours
    }

    // The thumb's shadow, then the thumb.
    Rectangle {
        x: thumb.x
        y: thumb.y + Theme.sliderShadowOffset
        width: thumb.width
        height: thumb.height
        radius: width / 2
        color: Theme.sliderThumbEdge
    }
    Rectangle {
        id: thumb
        objectName: "gradientThumb"
        anchors.verticalCenter: parent.verticalCenter
        x: ChatIndicators.gradientSliderThumbX(slider.value, slider.width, Theme.sliderThumbSize)
        width: Theme.sliderThumbSize
        height: Theme.sliderThumbSize
        radius: width / 2
        color: Theme.sliderThumb
        border.width: Theme.sliderThumbBorder
        border.color: Theme.sliderThumbEdge
    }

    MouseArea {
        objectName: "gradientArea"
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => slider.moved(ChatIndicators.gradientSliderValue(mouse.x, slider.width))
        onPositionChanged: mouse => {
            if (pressed)
                slider.moved(ChatIndicators.gradientSliderValue(mouse.x, slider.width))
        }
        onReleased: slider.moveEnded(slider.value)
        onCanceled: slider.moveEnded(slider.value)
    }
}
